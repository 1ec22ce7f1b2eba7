#pragma once
// Timed sequences as C++20 coroutines. A member function returning `Coroutine` may
// `co_await` the waits below; `StartCoroutine` runs it at once up to its first wait.
// Take arguments by value: a sequence outlives the call that started it.
#include <coroutine>
#include <functional>
#include <memory>

namespace engine {

class CoroutineScheduler;

/// Progress of something that finishes later (a scene load, a download).
struct AsyncOperation {
  float progress = 0.f;
  bool isDone = false;
  /// A scene load holds at 0.9 while this is false.
  bool allowSceneActivation = true;
  /// A later single-mode load replaced this one before it happened (isDone is then true too).
  bool superseded = false;
};

/// Names a started sequence so it can be stopped or awaited. id 0 = none.
struct CoroutineRef {
  int id = 0;
  CoroutineScheduler* scheduler = nullptr;
  explicit operator bool() const { return id != 0; }
  bool operator==(const CoroutineRef& o) const { return id == o.id; }
};

enum class WaitKind { None, Seconds, SecondsRealtime, NextFrame, EndOfFrame, Until, Async, Sequence };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;  // game or real time, by kind
  long frameSet = 0;
  std::function<bool()> predicate;
  std::shared_ptr<AsyncOperation> op;
  int sequence = 0;
};

class Coroutine {
 public:
  struct promise_type {
    CoroutineScheduler* scheduler = nullptr;
    WaitState wait;
    Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Coroutine() = default;
  explicit Coroutine(Handle h) : h_(h) {}
  Coroutine(Coroutine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Coroutine& operator=(Coroutine&& o) noexcept;
  Coroutine(const Coroutine&) = delete;
  ~Coroutine();
  /// Hands the frame over to a scheduler.
  Handle release() { Handle h = h_; h_ = {}; return h; }

 private:
  Handle h_{};
};

namespace detail {
struct WaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};
void SetWait(Coroutine::Handle h, WaitState w);
}  // namespace detail

/// Waits this many seconds of game time (scaled; frozen at time scale 0).
struct WaitForSeconds : detail::WaitBase {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  void await_suspend(Coroutine::Handle h) const;
};
/// Waits this many seconds of real time.
struct WaitForSecondsRealtime : detail::WaitBase {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  void await_suspend(Coroutine::Handle h) const;
};
/// Resumes in the next frame's update step.
struct NextFrame : detail::WaitBase {
  void await_suspend(Coroutine::Handle h) const;
};
/// Resumes at the end of this frame.
struct WaitForEndOfFrame : detail::WaitBase {
  void await_suspend(Coroutine::Handle h) const;
};
/// Resumes in the first later frame where the predicate is true.
struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return false; }
  void await_suspend(Coroutine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Resumes in the first later frame where the operation is done.
struct WaitForAsync {
  std::shared_ptr<AsyncOperation> op;
  explicit WaitForAsync(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
  bool await_ready() const { return !op || op->isDone; }
  void await_suspend(Coroutine::Handle h) const;
  void await_resume() const noexcept {}
};
/// Waits for another started sequence to end (`co_await StartCoroutine(Other())`).
struct WaitForSequence {
  CoroutineScheduler* scheduler;
  CoroutineRef ref;
  bool await_ready() const;
  void await_suspend(Coroutine::Handle h) const;
  void await_resume() const noexcept {}
};
inline WaitForSequence operator co_await(CoroutineRef ref) { return {ref.scheduler, ref}; }

}  // namespace engine
