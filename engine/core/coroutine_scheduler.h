#pragma once
// Runs a world's timed sequences: resumes each when its wait is over, ends it with its owner.
#include <memory>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "engine/core/owner_list.h"

namespace engine {

class Component;
class World;

/// One started sequence, linked into its owner's list while it runs.
struct SequenceEntry {
  int id;
  Handle<Component> owner;
  const Component* ownerRaw = nullptr;
  Coroutine::Handle frame;
  OwnerLink<SequenceEntry> link;
  bool running = false;
  bool stopped = false;
  bool finished = false;
};

class CoroutineScheduler {
 public:
  explicit CoroutineScheduler(World& world) : world_(world) {}
  ~CoroutineScheduler();

  /// Runs `co` at once up to its first wait; returns a ref (id 0 when it already ended).
  CoroutineRef Start(Component* owner, Coroutine co);
  void Stop(CoroutineRef ref);
  void StopAll(const Component* owner);
  bool IsRunning(CoroutineRef ref) const;
  std::size_t RunningCount() const;

  /// Frame step 5: resumes sequences whose wait (seconds, next frame, until, async) is over.
  void ResumeUpdate();
  /// Frame step 7: resumes end-of-frame waits.
  void ResumeEndOfFrame();

  World& world() const { return world_; }

 private:
  using Entry = SequenceEntry;
  void Resume(Entry& e);
  void Finish(Entry& e);
  bool Due(const Entry& e, bool endOfFrame) const;
  /// Checks whether a wait is over; the wait's predicate may stop the very sequence it belongs to.
  bool CheckDue(Entry& e, bool endOfFrame);
  void Compact();
  /// The running (not finished) sequence with this id, or null.
  Entry* Find(int id) const;
  /// The list of sequences `owner` runs; null when the owner is gone.
  OwnerList<Entry>* ListOf(const Entry& e) const;

  struct Slot {
    int id;  // beside the entry, so a lookup by id reads only this array
    std::unique_ptr<Entry> entry;
  };
  World& world_;
  std::vector<Slot> entries_;  // in start order, so by increasing id
  OwnerList<Entry> ownerless_;  // sequences started without a component
  std::vector<Entry*> stopping_;  // StopAll's copy of an owner's list (kept for its memory)
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
