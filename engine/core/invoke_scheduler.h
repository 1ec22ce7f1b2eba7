#pragma once
// Delayed and repeated calls of a component's registered method by name, in game time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/owner_list.h"

namespace engine {

class Component;
class World;

/// One scheduled call, linked into its owner's list until it is cancelled or done.
struct InvokeEntry {
  Handle<Component> owner;
  const Component* ownerRaw;
  std::string method;
  double due;
  float rate;
  std::uint64_t order;  // when it was added: calls due in one frame run in this order
  bool cancelled = false;
  OwnerLink<InvokeEntry> link;
};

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
  using Entry = InvokeEntry;
  /// Marks an entry cancelled and takes it out of its owner's list.
  void Forget(Entry& e);
  void Push(std::unique_ptr<Entry> e);

  World& world_;
  // Every scheduled entry, a min-heap by due time: a frame looks only at what is due. Cancelled
  // entries stay until they come up or the heap is swept.
  std::vector<std::unique_ptr<Entry>> heap_;
  std::vector<std::unique_ptr<Entry>> dueNow_;  // this frame's due entries (kept for its memory)
  std::uint64_t nextOrder_ = 0;
  std::size_t live_ = 0;  // entries not cancelled
};

}  // namespace engine
