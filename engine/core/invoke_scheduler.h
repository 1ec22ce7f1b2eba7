#pragma once
// Delayed and repeated calls of a component's registered method by name, in game time.
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class World;

class InvokeScheduler {
 public:
  explicit InvokeScheduler(World& world) : world_(world) {}
  /// rate < 0: once.
  void Add(Component* owner, const std::string& method, float delay, float rate);
  void Cancel(const Component* owner, const std::string* method);
  bool IsInvoking(const Component* owner, const std::string* method) const;
  /// Frame step 5: calls what is due. Calls on inactive or disabled components wait.
  void RunDue();

 private:
  struct Entry {
    Handle<Component> owner;
    const Component* ownerRaw;
    std::string method;
    double due;
    float rate;
    bool cancelled = false;
  };
  World& world_;
  std::vector<Entry> entries_;
};

}  // namespace engine
