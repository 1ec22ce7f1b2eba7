/*
 * Turns each co_await into a WaitState stored in the sequence's promise, and manages who owns the
 * frame. An await_suspend builds the state with MakeWait; SetWait stamps it with the current frame
 * number and stores it, and the scheduler reads it later to decide when to resume. The scheduler
 * sets its pointer in the promise before the first resume; the waits accept null there.
 */
#include "engine/core/coroutine.h"

#include <exception>

#include "engine/core/coroutine_scheduler.h"
#include "engine/core/world.h"

namespace engine {

void Coroutine::promise_type::unhandled_exception() {
  if (!scheduler) return;
  // Rethrowing lets the catch clauses sort the exception by type. Nothing escapes, so the sequence
  // then reaches its final suspend and counts as done.
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    scheduler->world().log().Error(std::string("timed sequence failed: ") + e.what());
  } catch (...) {
    scheduler->world().log().Error("timed sequence failed");
  }
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    // Leaves one owner, so the frame is not destroyed twice.
    o.h_ = {};
  }
  return *this;
}

Coroutine::~Coroutine() {
  if (h_) h_.destroy();
}

namespace {
WaitState MakeWait(WaitKind k, double until = 0) {
  WaitState w;
  w.kind = k;
  w.until = until;
  return w;
}
}  // namespace

namespace detail {
void SetWait(Coroutine::Handle h, WaitState w) {
  auto* s = h.promise().scheduler;
  if (s) w.frameSet = s->world().time().frameCount;
  h.promise().wait = std::move(w);
}
}  // namespace detail

void WaitForSeconds::await_suspend(Coroutine::Handle h) const {
  auto* s = h.promise().scheduler;
  // The deadline is absolute: at game time 12.0, a wait of 1.5 stores 13.5.
  detail::SetWait(h, MakeWait(WaitKind::Seconds, (s ? s->world().time().time : 0.0) + seconds));
}
void WaitForSecondsRealtime::await_suspend(Coroutine::Handle h) const {
  auto* s = h.promise().scheduler;
  detail::SetWait(h, MakeWait(WaitKind::SecondsRealtime, (s ? s->world().time().realtimeSinceStartup : 0.0) + seconds));
}
void NextFrame::await_suspend(Coroutine::Handle h) const { detail::SetWait(h, MakeWait(WaitKind::NextFrame)); }
void WaitForEndOfFrame::await_suspend(Coroutine::Handle h) const { detail::SetWait(h, MakeWait(WaitKind::EndOfFrame)); }
void WaitUntil::await_suspend(Coroutine::Handle h) const {
  WaitState w = MakeWait(WaitKind::Until);
  w.predicate = predicate;
  detail::SetWait(h, std::move(w));
}
void WaitForAsync::await_suspend(Coroutine::Handle h) const {
  WaitState w = MakeWait(WaitKind::Async);
  w.op = op;
  detail::SetWait(h, std::move(w));
}
// A sequence that has ended or been stopped is not waited for; the caller continues without
// suspending.
bool WaitForSequence::await_ready() const { return !scheduler || !scheduler->IsRunning(ref); }
void WaitForSequence::await_suspend(Coroutine::Handle h) const {
  WaitState w = MakeWait(WaitKind::Sequence);
  w.sequence = ref.id;
  detail::SetWait(h, std::move(w));
}

}  // namespace engine
