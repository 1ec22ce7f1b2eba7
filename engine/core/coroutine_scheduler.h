#pragma once
// Runs a world's timed sequences: resumes each when its wait is over, ends it with its owner.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class World;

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
  struct Entry {
    int id;
    Handle<Component> owner;
    const Component* ownerRaw = nullptr;
    Coroutine::Handle frame;
    bool running = false;
    bool stopped = false;
    bool finished = false;
  };
  void Resume(Entry& e);
  void Finish(Entry& e);
  bool Due(const Entry& e, bool endOfFrame) const;
  /// Checks whether a wait is over; the wait's predicate may stop the very sequence it belongs to.
  bool CheckDue(Entry& e, bool endOfFrame);
  void Compact();

  World& world_;
  std::vector<std::unique_ptr<Entry>> entries_;  // in start order
  std::unordered_map<int, Entry*> byId_;
  // Running sequences by owner, so ending one component's sequences does not scan everyone's.
  std::unordered_map<const Component*, std::vector<Entry*>> byOwner_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
