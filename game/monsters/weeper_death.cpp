#include "game/monsters/weeper_death.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/media/particle_system.h"
#include "net/network_view.h"
#include "platform/npc/monster_agent.h"

namespace game {

void WeeperDeath::Die() { net::Call<&WeeperDeath::Burn>(*this, net::RemoteTarget::All); }

void WeeperDeath::Burn() {
  // A burning ghost is dead: it reads no health and no longer hunts while it burns away.
  if (auto* agent = GetComponent<npc::MonsterAgent>(); agent && !agent->dead())
    agent->Damage(std::max(agent->CurrentHealth, 1), npc::AttackerKind::Player, nullptr, 100, false);
  if (Particles) Particles->Play();
  Invoke<&WeeperDeath::Destroy>(3.f);
}

void WeeperDeath::Destroy() { world().Destroy(gameObject()); }

void WeeperDeath::Register(engine::TypeBuilder<WeeperDeath>& t) {
  t.field<&WeeperDeath::Particles>("Particles")
      .method<&WeeperDeath::Die>("Die")
      .method<&WeeperDeath::Destroy>("Destroy")
      .rpc<&WeeperDeath::Burn>("Burn", engine::RpcCaller::Anyone);
}

void SlimeDeath::Die() { net::Call<&SlimeDeath::Burn>(*this, net::RemoteTarget::All); }

void SlimeDeath::Burn() {
  // One shock at a time: more calls while it runs (any player may send them) start no more.
  if (_shock && world().coroutines().IsRunning(_shock)) return;
  if (Particles) Particles->Play();
  _shock = StartCoroutine(Electro());
}

engine::Coroutine SlimeDeath::Electro() {
  co_await engine::WaitForSeconds(3.f);
  if (Particles) Particles->Stop();
}

void SlimeDeath::Register(engine::TypeBuilder<SlimeDeath>& t) {
  t.field<&SlimeDeath::Particles>("Particles")
      .method<&SlimeDeath::Die>("Die")
      .rpc<&SlimeDeath::Burn>("Burn", engine::RpcCaller::Anyone);
}

}  // namespace game
