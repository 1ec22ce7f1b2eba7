#include "engine/core/invoke_scheduler.h"

#include <algorithm>

#include "engine/core/reflection.h"
#include "engine/core/world.h"

namespace engine {

void InvokeScheduler::Add(Component* owner, const std::string& method, float delay, float rate) {
  if (rate == 0.f) {
    world_.log().Warning("InvokeRepeating \"" + method + "\" with a rate of 0 runs once");
    rate = -1.f;
  }
  entries_.push_back({owner, owner, method, world_.time().time + std::max(0.f, delay), rate});
}

void InvokeScheduler::Cancel(const Component* owner, const std::string* method) {
  for (auto& e : entries_)
    if (e.ownerRaw == owner && (!method || e.method == *method)) e.cancelled = true;
}

bool InvokeScheduler::IsInvoking(const Component* owner, const std::string* method) const {
  for (const auto& e : entries_)
    if (!e.cancelled && e.ownerRaw == owner && e.owner && (!method || e.method == *method)) return true;
  return false;
}

void InvokeScheduler::RunDue() {
  const double now = world_.time().time;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (entries_[i].cancelled) continue;
    Component* c = entries_[i].owner.get();
    if (!c) {
      entries_[i].cancelled = true;
      continue;
    }
    if (now < entries_[i].due) continue;
    if (!c->isActiveAndEnabled()) {
      // The call that came due waits for the component; later repeats do not pile up behind it.
      entries_[i].due = now;
      continue;
    }
    std::string method = entries_[i].method;
    const TypeInfo* type = c->typeInfo();
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    if (!m) {
      world_.log().Error("Invoke: no method \"" + method + "\" on " + (type ? type->name : std::string("an unregistered type")) +
                         " of \"" + c->name() + "\"");
      entries_[i].cancelled = true;
      continue;
    }
    if (entries_[i].rate < 0)
      entries_[i].cancelled = true;
    else
      entries_[i].due += entries_[i].rate;
    m->call(*c, {});  // may add entries: use indices only from here on
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
                 entries_.end());
}

}  // namespace engine
