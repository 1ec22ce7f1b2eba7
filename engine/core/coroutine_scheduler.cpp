#include "engine/core/coroutine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

CoroutineScheduler::~CoroutineScheduler() {
  for (auto& e : entries_)
    if (e->frame) e->frame.destroy();
}

CoroutineRef CoroutineScheduler::Start(Component* owner, Coroutine co) {
  Coroutine::Handle h = co.release();
  if (!h) return {};
  h.promise().scheduler = this;
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = owner;
  entry->ownerRaw = owner;
  entry->frame = h;
  Entry& e = *entry;
  byId_[e.id] = &e;
  byOwner_[owner].push_back(&e);
  if (owner) ++owner->ownSequences_;
  entries_.push_back(std::move(entry));
  Resume(e);
  if (e.finished) return {};
  return {e.id, this};
}

void CoroutineScheduler::Stop(CoroutineRef ref) {
  auto it = byId_.find(ref.id);
  if (it == byId_.end()) return;
  Entry& e = *it->second;
  e.stopped = true;
  if (!e.running) Finish(e);
}

void CoroutineScheduler::StopAll(const Component* owner) {
  if (owner && owner->ownSequences_ == 0) return;
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  // Finish takes entries off the owner's list: work on a copy.
  std::vector<Entry*> mine = it->second;
  for (Entry* e : mine) {
    if (e->finished) continue;
    e->stopped = true;
    if (!e->running) Finish(*e);
  }
}

bool CoroutineScheduler::IsRunning(CoroutineRef ref) const {
  auto it = byId_.find(ref.id);
  return it != byId_.end() && !it->second->finished && !it->second->stopped;
}

std::size_t CoroutineScheduler::RunningCount() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += !e->finished;
  return n;
}

void CoroutineScheduler::Resume(Entry& e) {
  e.running = true;
  e.frame.promise().wait = {};
  ++depth_;
  e.frame.resume();
  --depth_;
  e.running = false;
  if (e.frame.done() || e.stopped) Finish(e);
}

void CoroutineScheduler::Finish(Entry& e) {
  if (e.finished) return;
  e.finished = true;
  if (Component* owner = e.owner.get()) --owner->ownSequences_;
  byId_.erase(e.id);
  if (auto it = byOwner_.find(e.ownerRaw); it != byOwner_.end()) {
    std::erase(it->second, &e);
    if (it->second.empty()) byOwner_.erase(it);
  }
  if (e.frame) {
    e.frame.destroy();
    e.frame = {};
  }
}

bool CoroutineScheduler::Due(const Entry& e, bool endOfFrame) const {
  const WaitState& w = e.frame.promise().wait;
  const Time& t = world_.time();
  if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
  if (w.kind == WaitKind::EndOfFrame || w.kind == WaitKind::None) return false;
  // Step-5 waits set in this frame resume in a later frame at the earliest.
  if (w.frameSet >= t.frameCount) return false;
  switch (w.kind) {
    case WaitKind::Seconds: return t.time >= w.until;
    case WaitKind::SecondsRealtime: return t.realtimeSinceStartup >= w.until;
    case WaitKind::NextFrame: return true;
    case WaitKind::Until: return w.predicate && w.predicate();
    case WaitKind::Async: return !w.op || w.op->isDone;
    case WaitKind::Sequence: return byId_.find(w.sequence) == byId_.end();
    default: return false;
  }
}

bool CoroutineScheduler::CheckDue(Entry& e, bool endOfFrame) {
  // Marked running while the predicate runs, so a stop from inside it is deferred to here
  // instead of freeing the frame that holds the predicate.
  e.running = true;
  bool due = Due(e, endOfFrame);
  e.running = false;
  if (e.stopped) {
    Finish(e);
    return false;
  }
  return due;
}

void CoroutineScheduler::ResumeUpdate() {
  std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.running) continue;
    if (!e.owner) {  // its component is gone
      Finish(e);
      continue;
    }
    if (CheckDue(e, false)) Resume(e);
  }
  Compact();
}

void CoroutineScheduler::ResumeEndOfFrame() {
  std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.running) continue;
    if (!e.owner) {
      Finish(e);
      continue;
    }
    if (CheckDue(e, true)) Resume(e);
  }
  Compact();
}

void CoroutineScheduler::Compact() {
  if (depth_ > 0) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->finished; }),
                 entries_.end());
}

}  // namespace engine
