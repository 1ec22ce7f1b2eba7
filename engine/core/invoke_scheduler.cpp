#include "engine/core/invoke_scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

namespace {
std::string Describe(const Component& c, const TypeInfo* type) {
  return (type ? type->name : std::string("an unregistered type")) + " of \"" + c.name() + "\"";
}

// Heap order for std::push_heap and friends: the earliest due on top, then the first added.
template <class E> bool LaterThan(const std::unique_ptr<E>& a, const std::unique_ptr<E>& b) {
  return a->due != b->due ? a->due > b->due : a->order > b->order;
}
}  // namespace

void InvokeScheduler::Add(Component* owner, const std::string& method, float delay, float rate) {
  const char* what = rate < 0.f ? "Invoke" : "InvokeRepeating";
  if (!std::isfinite(delay) || std::isnan(rate) || std::isinf(rate)) {
    world_.log().Error(std::string(what) + " \"" + method + "\" on \"" + owner->name() +
                       "\": the delay and rate must be numbers; nothing is scheduled");
    return;
  }
  const TypeInfo* type = owner->typeInfo();
  if (const MethodInfo* m = type ? type->FindMethod(method) : nullptr; m && m->arg != MethodArg::None) {
    world_.log().Error(std::string(what) + ": method \"" + method + "\" of " + Describe(*owner, type) +
                       " takes an argument, so it cannot be invoked by name");
    return;
  }
  if (rate == 0.f) {
    world_.log().Warning("InvokeRepeating \"" + method + "\" with a rate of 0 runs once");
    rate = -1.f;
  }
  auto e = std::make_unique<Entry>(
      Entry{owner, owner, method, world_.time().time + std::max(0.f, delay), rate, nextOrder_++, false, {}});
  owner->invokes_.PushBack(e.get());
  ++live_;
  Push(std::move(e));
}

void InvokeScheduler::Push(std::unique_ptr<Entry> e) {
  heap_.push_back(std::move(e));
  std::push_heap(heap_.begin(), heap_.end(), LaterThan<Entry>);
}

void InvokeScheduler::Forget(Entry& e) {
  if (e.cancelled) return;
  e.cancelled = true;
  --live_;
  // A gone owner's list is never walked again.
  if (Component* owner = e.owner.get()) owner->invokes_.Remove(&e);
}

void InvokeScheduler::Cancel(const Component* owner, const std::string* method) {
  if (!owner) return;
  for (Entry* e = owner->invokes_.front(); e;) {
    Entry* next = e->link.next;
    if (!method || e->method == *method) {
      e->cancelled = true;
      --live_;
      owner->invokes_.Remove(e);
    }
    e = next;
  }
}

bool InvokeScheduler::IsInvoking(const Component* owner, const std::string* method) const {
  if (!owner) return false;
  for (const Entry* e = owner->invokes_.front(); e; e = e->link.next)
    if (!e->cancelled && e->owner && (!method || e->method == *method)) return true;
  return false;
}

void InvokeScheduler::RunDue() {
  const double now = world_.time().time;
  // Take out everything due, then call in the order the calls were added. Calls made below
  // go onto the heap and wait for the next frame.
  dueNow_.clear();
  while (!heap_.empty() && heap_.front()->due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), LaterThan<Entry>);
    dueNow_.push_back(std::move(heap_.back()));
    heap_.pop_back();
  }
  // Add order wins over due time within a frame: at time 2.0, a call added first and due at 2.0
  // runs before one added second and due at 1.9.
  std::sort(dueNow_.begin(), dueNow_.end(), [](auto& a, auto& b) { return a->order < b->order; });
  for (auto& ep : dueNow_) {
    Entry& e = *ep;
    if (e.cancelled) continue;
    Component* c = e.owner.get();
    if (!c) {
      Forget(e);
      continue;
    }
    if (!c->isActiveAndEnabled()) {
      // The call that came due waits for the component; later repeats do not pile up behind it.
      e.due = now;
      continue;
    }
    const TypeInfo* type = c->typeInfo();
    const MethodInfo* m = type ? type->FindMethod(e.method) : nullptr;
    if (!m || m->arg != MethodArg::None) {
      world_.log().Error(m ? "Invoke: method \"" + e.method + "\" of " + Describe(*c, type) + " takes an argument"
                           : "Invoke: no method \"" + e.method + "\" on " + Describe(*c, type));
      Forget(e);
      continue;
    }
    // Settled before the call, so a one-shot method can schedule itself again and a repeating one
    // can still cancel itself. An entry runs at most once per RunDue: due 1.0, rate 0.25 and now
    // 1.5 give one call and a new due of 1.25, which comes up next frame.
    if (e.rate < 0) Forget(e);
    else e.due += e.rate;
    m->call(*c, {});
  }
  for (auto& ep : dueNow_)
    if (!ep->cancelled) Push(std::move(ep));
  dueNow_.clear();
  // Cancelled entries far in the future would pile up: sweep once they outnumber the live ones.
  if (heap_.size() > 2 * live_ + 64) {
    // With 10 live entries this runs once the heap holds more than 84. Erasing breaks the heap
    // order, so it must be rebuilt.
    std::erase_if(heap_, [](const std::unique_ptr<Entry>& e) { return e->cancelled; });
    std::make_heap(heap_.begin(), heap_.end(), LaterThan<Entry>);
  }
}

}  // namespace engine
