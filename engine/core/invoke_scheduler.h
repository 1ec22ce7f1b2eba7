#pragma once
// Delayed and repeated calls of a component's registered method by name, in game time.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class World;

class InvokeScheduler {
 public:
  explicit InvokeScheduler(World& world) : world_(world) {}
  /// rate < 0: once. A delay or rate that is not a finite number, or a method that takes an
  /// argument, is an error naming the method and schedules nothing.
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
  void Forget(Entry& e);

  World& world_;
  std::vector<std::unique_ptr<Entry>> entries_;  // in the order they were added
  // Live entries by owner, so cancelling one component's calls does not scan everyone's.
  std::unordered_map<const Component*, std::vector<Entry*>> byOwner_;
};

}  // namespace engine
