#include "engine/core/coroutine_scheduler.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

CoroutineScheduler::~CoroutineScheduler() {
  for (auto& s : entries_)
    if (s.entry->frame) s.entry->frame.destroy();
}

OwnerList<SequenceEntry>* CoroutineScheduler::ListOf(const Entry& e) const {
  if (!e.ownerRaw) return const_cast<OwnerList<Entry>*>(&ownerless_);
  if (Component* owner = e.owner.get()) return &owner->sequences_;
  return nullptr;  // a gone owner's entries are never walked again
}

SequenceEntry* CoroutineScheduler::Find(int id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id, [](const Slot& s, int v) { return s.id < v; });
  if (it == entries_.end() || it->id != id || it->entry->finished) return nullptr;
  return it->entry.get();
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
  (owner ? owner->sequences_ : ownerless_).PushBack(&e);
  entries_.push_back({e.id, std::move(entry)});
  Resume(e);
  if (e.finished) return {};
  return {e.id, this};
}

void CoroutineScheduler::Stop(CoroutineRef ref) {
  Entry* e = Find(ref.id);
  if (!e) return;
  e->stopped = true;
  if (!e->running) Finish(*e);
}

void CoroutineScheduler::StopAll(const Component* owner) {
  OwnerList<Entry>& list = owner ? owner->sequences_ : ownerless_;
  if (list.empty()) return;
  // Finish takes entries off the list and may run a sequence's cleanup (which could stop or
  // start others): work on a copy, the kept one unless this is a stop within a stop.
  std::vector<Entry*> nested;
  std::vector<Entry*>& mine = stopping_.empty() ? stopping_ : nested;
  for (Entry* e = list.front(); e; e = e->link.next) mine.push_back(e);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    Entry* e = mine[i];
    if (e->finished) continue;
    e->stopped = true;
    if (!e->running) Finish(*e);
  }
  mine.clear();
}

bool CoroutineScheduler::IsRunning(CoroutineRef ref) const {
  const Entry* e = Find(ref.id);
  return e && !e->stopped;
}

std::size_t CoroutineScheduler::RunningCount() const {
  std::size_t n = 0;
  for (const auto& s : entries_) n += !s.entry->finished;
  return n;
}

void CoroutineScheduler::Resume(Entry& e) {
  e.running = true;
  // Drops the old wait first, so its predicate or operation is released and cannot be taken for a
  // new one.
  e.frame.promise().wait = {};
  // While this is above zero Compact does nothing, so a pass begun from inside a sequence does not
  // shift entries an outer loop is indexing.
  ++depth_;
  e.frame.resume();
  --depth_;
  e.running = false;
  if (e.frame.done() || e.stopped) Finish(e);
}

void CoroutineScheduler::Finish(Entry& e) {
  if (e.finished) return;
  e.finished = true;
  if (OwnerList<Entry>* list = ListOf(e)) list->Remove(&e);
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
    case WaitKind::Sequence: return Find(w.sequence) == nullptr;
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
    Entry& e = *entries_[i].entry;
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
    Entry& e = *entries_[i].entry;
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
  std::erase_if(entries_, [](const Slot& s) { return s.entry->finished; });
}

}  // namespace engine
