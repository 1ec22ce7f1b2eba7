#include "game/monsters/monster.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/audio_source.h"
#include "engine/media/camera.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/physics.h"
#include "net/network_view.h"
#include "platform/npc/player_health.h"
#include "game/common/local_player.h"
#include "game/player/custom_character_controller.h"
#include "game/player/player.h"

namespace game {

using engine::Vector3;

namespace {
constexpr float kReaim = 0.25f;  // metres the target moves before the chase path is re-aimed

constexpr float kStride = 0.9f;  // metres between the stalker's footfalls

game::player* Presence(engine::GameObject& target) { return target.GetComponentInChildren<game::player>(true); }

// A character the stalker can hunt: in play (a caught one is hidden), tagged "Player" and not
// dead of its wounds.
bool Huntable(engine::GameObject* c) {
  if (!c || c->destroyPending() || !c->activeInHierarchy() || !c->CompareTag(kPlayerTag)) return false;
  if (auto* health = c->GetComponent<npc::PlayerHealth>(); health && health->CurrentHealth <= 0) return false;
  return true;
}

engine::GameObject* NearestHuntable(engine::World& w, Vector3 from) {
  engine::GameObject* best = nullptr;
  float bestDistance = 0.f;
  for (engine::GameObject* c : w.FindGameObjectsWithTag(kPlayerTag)) {
    if (!Huntable(c)) continue;
    const float d = Vector3::Distance(c->transform()->position(), from);
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

// Whether `c` is this client's own character: only its owner's client plays out its capture.
bool OwnCharacter(engine::GameObject& c) {
  auto* view = c.GetComponent<net::NetworkView>();
  return !view || view->IsMine();
}
}  // namespace

void monster::Start() {
  player = world().FindWithTag("Player");
  nav = GetComponent<engine::NavMeshAgent>();
  sound = GetComponent<engine::AudioSource>();
  anim = GetComponent<engine::Animator>();
  if (nav) nav->speed = 0.5f;
  if (anim) anim->speed = 0.5f;
  stride_.length = kStride;
}

void monster::KeepTarget() {
  // Once it has seen its target it sticks to it; until then whoever is nearest is the one.
  const bool onTrail = state == "chase" || state == "hunt";
  if (onTrail && Huntable(player.get())) return;
  player = NearestHuntable(world(), transform()->position());
}

void monster::Steps() {
  if (!stride_.Advance(transform()->position()) || footsounds.empty()) return;
  footstep(stride_.steps() % static_cast<int>(footsounds.size()));
}

void monster::Update() {
  if (!alive) return;
  KeepTarget();
  Steps();
  engine::NavMeshAgent* agent = nav.get();
  if (anim && agent) anim->SetFloat("velocity", agent->velocity().magnitude());
  const float dt = world().time().deltaTime;
  if (state == "idle") PickWanderPoint();
  if (state == "walk" && agent && !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance) {
    state = "search";
    wait = 0.5f;
  }
  if (state == "search") {
    if (wait > 0.f) {
      wait -= dt;
      transform()->Rotate(Vector3{0.f, 30.f * dt, 0.f});
    }
    if (wait <= 0.f) state = "idle";
  }
  if (state == "chase") ChaseStep();
  if (state == "hunt" && agent && !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance)
    Invoke<&monster::idlesearch>(1.f);
  if (state == "kill") {
    alive = false;
    if (agent) agent->set_isStopped(true);
    if (engine::GameObject* t = player.get())
      if (auto* p = Presence(*t)) p->alive = false;
    Invoke<&monster::Inst>(2.f);
  }
}

void monster::PickWanderPoint() {
  const Vector3 r = world().random().insideUnitSphere();
  // r has a length of at most 1, so the point lies up to alertness metres away, in height as well;
  // SamplePosition then brings it to the mesh.
  Vector3 around = transform()->position() + r * alertness;
  if (highAlert) {
    if (engine::GameObject* t = player.get()) around = t->transform()->position() + r * alertness;
    alertness += 5.f;
    if (alertness > 5.f) {
      highAlert = false;
      if (nav) nav->speed = 1.5f;
      if (anim) anim->speed = 1.5f;
    }
  }
  engine::NavMeshHit hit = engine::NavMesh::SamplePosition(world(), around, 20.f);
  // With no mesh point near, the agent keeps its previous destination.
  if (hit.hit && nav) nav->SetDestination(hit.position);
  state = "walk";
}

void monster::ChaseStep() {
  engine::GameObject* target = player.get();
  // Hunt is the outcome unless something below changes it. It does not re-aim: if checkSight does
  // not set chase again, the stalker runs to the last known place and gives up there.
  state = "hunt";
  // A stalker without a target (its victim could not be found) just keeps wandering.
  if (!target) {
    state = "search";
    return;
  }
  engine::NavMeshAgent* agent = nav.get();
  if (!agent) return;
  // Re-aimed only when the target has moved: a new destination leaves the path pending until
  // the next navigation update, and a path re-aimed every frame would never let a kill happen.
  const Vector3 at = target->transform()->position();
  if (Vector3::Distance(agent->destination(), at) > kReaim)
    agent->SetDestination(at);
  if (Vector3::Distance(transform()->position(), target->transform()->position()) > 20.f) return;
  // With a stopping distance of 0.5 the kill reach is 1.5 metres along the path. The straight-line
  // test above cannot stand in for this, as a target behind a wall may be near but far to walk to.
  if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance + 1.f) KillAttempt(*target);
}

void monster::KillAttempt(engine::GameObject& target) {
  // The stalker runs on every client with its own path; another player's copy is only caught
  // on its owner's client, so here the stalker goes through its kill pause but leaves the copy
  // shown, and this client's own camera alone.
  const bool own = OwnCharacter(target);
  if (own) target.SetActive(false);
  game::player* presence = Presence(target);
  if (!presence || !presence->alive) return;  // already dead: only hidden
  state = "kill";
  if (growl) {
    growl->pitch = 0.7f;
    growl->Play();
  }
  Invoke<&monster::reset>(1.f);
  if (!own) return;
  presence->alive = false;
  if (auto* controller = target.GetComponent<CustomCharacterController>()) controller->set_enabled(false);
  engine::Camera* main = engine::Camera::main(world());
  if (engine::GameObject* cam = deathCam.get()) {
    cam->SetActive(true);
    if (main) cam->transform()->SetPositionAndRotation(main->transform()->position(), main->transform()->rotation());
  }
  target.SetActive(false);
  if (main) main->gameObject()->SetActive(false);
}

bool monster::InSight(engine::GameObject& target) {
  // At the feet first; a line that low is cut by anything lying on the floor between (a body,
  // an item, a step's edge) though the player stands in plain view, so then at its middle and
  // its chest (a crawling player is under a metre tall).
  // Volumes nobody sees (a player's light reach, its tip range) do not hide it: the line looks
  // through triggers to the first body part or solid thing.
  for (float up : {0.f, 0.5f, 1.f}) {
    const Vector3 from = eyes->position(), line = target.transform()->position() + Vector3{0.f, up, 0.f} - from;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(world(), from, line, line.magnitude())) {
      if (!hit.gameObject) continue;
      const std::string& n = hit.gameObject->name();
      if (n == "player1" || n == "player2") return true;
      if (!hit.collider || !hit.collider->isTrigger) break;
    }
  }
  return false;
}

void monster::checkSightOf(engine::GameObject& seen) {
  const bool onTrail = state == "chase" || state == "hunt";
  if (alive && eyes && !onTrail && &seen != player.get() && Huntable(&seen) && InSight(seen)) player = &seen;
  checkSight();
}

void monster::checkSight() {
  if (!alive) return;
  engine::GameObject* target = player.get();
  if (!target || !eyes) return;
  if (!InSight(*target) || state == "kill") return;
  state = "chase";
  if (nav) nav->speed = 1.5f;
  if (anim) anim->speed = 1.5f;
  if (growl) {
    growl->pitch = 1.2f;
    growl->Play();
  }
}

void monster::footstep(int num) {
  if (!sound || num < 0 || num >= static_cast<int>(footsounds.size())) return;
  sound->clip = footsounds[static_cast<std::size_t>(num)];
  sound->Play();
}

void monster::death() {
  if (anim) {
    anim->SetTrigger("dead");
    anim->speed = 1.f;
  }
  alive = false;
  if (nav && nav->isActiveAndEnabled()) nav->set_isStopped(true);
}

void monster::reset() {
  if (engine::GameObject* t = player.get(); t && OwnCharacter(*t)) t->SetActive(false);
  state = "search";
}

void monster::Inst() {
  alive = true;
  if (nav && nav->isActiveAndEnabled()) nav->set_isStopped(false);
  if (engine::GameObject* old = player.get())
    if (auto* p = Presence(*old)) p->alive = true;
  player = NearestHuntable(world(), transform()->position());
  state = "idle";
}

void monster::idlesearch() { state = "search"; }

// The names given to Invoke as strings (reset, Inst, idlesearch) are the ones registered here, so
// both must change together.
void monster::Register(engine::TypeBuilder<monster>& t) {
  t.field<&monster::player>("player", engine::kDump)
      .field<&monster::footsounds>("footsounds")
      .field<&monster::eyes>("eyes")
      .field<&monster::growl>("growl")
      .field<&monster::deathCam>("deathCam")
      .field<&monster::nav>("nav", engine::kDump)
      .field<&monster::sound>("sound", engine::kDump)
      .field<&monster::anim>("anim", engine::kDump)
      .field<&monster::state>("state")
      .field<&monster::alive>("alive")
      .field<&monster::wait>("wait")
      .field<&monster::highAlert>("highAlert")
      .field<&monster::alertness>("alertness")
      .method<&monster::death>("death")
      .method<&monster::reset>("reset")
      .method<&monster::Inst>("Inst")
      .method<&monster::idlesearch>("idlesearch")
      .method<&monster::footstep>("footstep")
      .method<&monster::checkSight>("checkSight");
}

}  // namespace game
