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
  auto e = std::make_unique<Entry>(Entry{owner, owner, method, world_.time().time + std::max(0.f, delay), rate});
  byOwner_[owner].push_back(e.get());
  entries_.push_back(std::move(e));
}

void InvokeScheduler::Forget(Entry& e) {
  auto it = byOwner_.find(e.ownerRaw);
  if (it == byOwner_.end()) return;
  std::erase(it->second, &e);
  if (it->second.empty()) byOwner_.erase(it);
}

void InvokeScheduler::Cancel(const Component* owner, const std::string* method) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  for (Entry* e : it->second)
    if (!method || e->method == *method) e->cancelled = true;
  std::erase_if(it->second, [](Entry* e) { return e->cancelled; });
  if (it->second.empty()) byOwner_.erase(it);
}

bool InvokeScheduler::IsInvoking(const Component* owner, const std::string* method) const {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return false;
  for (const Entry* e : it->second)
    if (!e->cancelled && e->owner && (!method || e->method == *method)) return true;
  return false;
}

void InvokeScheduler::RunDue() {
  const double now = world_.time().time;
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];  // entries live apart from the list: calls below may add more
    if (e.cancelled) continue;
    Component* c = e.owner.get();
    if (!c) {
      e.cancelled = true;
      Forget(e);
      continue;
    }
    if (now < e.due) continue;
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
      e.cancelled = true;
      Forget(e);
      continue;
    }
    if (e.rate < 0) {
      e.cancelled = true;
      Forget(e);
    } else {
      e.due += e.rate;
    }
    m->call(*c, {});
  }
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->cancelled; });
}

}  // namespace engine
