#include "game/death/diepanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/nav/nav_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/common/language.h"
#include "game/common/preference_keys.h"
#include "game/death/death_parts.h"
#include "game/player/custom_character_controller.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "platform/cloud/analytics.h"
#include "platform/npc/player_health.h"
#include "game/common/designed_moves.h"

namespace game {

namespace {
// A killer tag makes an event name and a preference key of its own, so it is plain letters
// and digits: nothing content writes can name another key.
bool PlainTag(const std::string& tag) {
  return !tag.empty() && std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

// "killed_by_ghost" for "Ghost"; empty for a tag whose kills are not counted.
std::string KillEventFor(const std::vector<std::string>& killerTags, const std::string& damagerTag) {
  if (!PlainTag(damagerTag) || std::find(killerTags.begin(), killerTags.end(), damagerTag) == killerTags.end()) return {};
  std::string event = "killed_by_";
  for (unsigned char c : damagerTag) event += static_cast<char>(std::tolower(c));
  return event;
}

// How far a saved place of death may lie from the walkable floor and still count as in the level.
constexpr float kPlaceInLevel = 2.f;

// Where a reviving player goes: a dead one back to the saved place of death, when one is saved
// and lies in the level (onto the walkable floor nearest it, so a place against a wall does not
// push the body through it); anyone else (a living player whose flag a chance room set, or a
// place that is missing or off the floor) stays where they stand.
std::optional<engine::Vector3> RevivalPlace(engine::World& w, bool dead) {
  engine::Preferences& p = w.prefs();
  if (!dead || !prefs::PosX.Has(p) || !prefs::PosY.Has(p) || !prefs::PosZ.Has(p)) return std::nullopt;
  const engine::Vector3 at{prefs::PosX.Get(p), prefs::PosY.Get(p), prefs::PosZ.Get(p)};
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return std::nullopt;
  const engine::NavMeshHit floor = engine::NavMesh::SamplePosition(w, at, kPlaceInLevel);
  if (!floor.hit) {
    w.log().Warning("diepanel: the saved place of death is off the level; reviving where the player stands");
    return std::nullopt;
  }
  return floor.position;
}

engine::Text* TextTagged(engine::World& w, const char* tag) {
  engine::GameObject* go = w.FindWithTag(tag);
  return go ? go->GetComponent<engine::Text>() : nullptr;
}
}  // namespace

const std::string* DeathCaption(const std::string& language) {
  static const LanguageVariants kDied{"умер", "died", "faleceu", "помер"};
  return kDied.Pick(language);
}

const std::string* RevivalCaption(const std::string& language) {
  // There is no Ukrainian revival caption: the lines keep what they showed.
  static const LanguageVariants kRevived{"возродился", "revived", "revivido", ""};
  // Null makes PlayerDieTextVOZRD skip WriteNotice, so the nickname and its colour stay unchanged
  // along with the caption.
  if (language == kLangUkr) return nullptr;
  return kRevived.Pick(language);
}

void diepanel::Awake() {
  for (const std::string& tag : killerTags)
    if (!PlainTag(tag))
      world().log().Error(name() + ": diepanel.killerTags: \"" + tag.substr(0, 32) +
                          "\" is not a plain tag of letters and digits; its kills are not counted");
  PV = GetComponent<net::NetworkView>();
  // Only this client's own new character starts afresh. Another player's character arriving
  // (someone coming into the room, or back into it) must not close this player's death screen
  // or drop a revival on its way: the dead player would walk about at no health.
  const bool own = !PV || PV->IsMine();
  if (own) prefs::Vozrd.Delete(world().prefs());
  language = LanguageCode(world().prefs());
  PostFXGraphics = world().FindWithTag("POSTFXGRAPHICS");
  if (engine::GameObject* screen = world().Find("CanvasDie")) {
    canvas = screen->GetComponent<engine::Canvas>();
    if (canvas && own) canvas->set_enabled(false);
    animator = screen->GetComponent<engine::Animator>();
  }
  playertext = TextTagged(world(), "textplayer");
  nick = TextTagged(world(), "textplayer1");
  vozrdordie = TextTagged(world(), "textplayer2");
  missionComplite = FindMissionComponent(player.get());
}

void diepanel::Start() {
  postprocessing = world().FindWithTag("POSTFX");
  Invoke<&diepanel::HideDeathEffects>(3.f);
}

// The object stays reachable through `postprocessing`, which is how die() can switch it on and
// PlayerT off again.
void diepanel::HideDeathEffects() {
  if (!postprocessing) return;
  postprocessing->SetActive(false);
  postprocessing->set_layer(kSpentEffectsLayer);
}

bool diepanel::IsMine() const { return PV && PV->IsMine(); }

engine::Canvas* diepanel::OwnInterface() const {
  if (!player) return nullptr;
  // A canvas on `player` itself is passed over; only one on another object below it counts as the
  // interface.
  for (engine::Canvas* c : player->transform()->gameObject()->GetComponentsInChildren<engine::Canvas>(true))
    if (c->gameObject() != player.get()) return c;
  return nullptr;
}

template <auto M> void diepanel::Send() {
  // The notices go out a moment after the death or revival: by then the room may be gone (the
  // link dropped, the player left), and there is nobody left to tell.
  if (PV && net::RoomSession::Of(world()).InRoom()) PV->Call<M>(net::RemoteTarget::All);
}

void diepanel::die() {
  if (!IsMine()) return;
  engine::World& w = world();
  if (auto* health = GetComponent<npc::PlayerHealth>())
    if (const std::string event = KillEventFor(killerTags, health->damagerTag);
        !event.empty() && prefs::OncePerDevice(w.prefs(), event))
      platform::cloud::Analytics::Of(w).LogEvent(event);
  ShowInterstitial(w);
  prefs::PosX.Delete(w.prefs());
  prefs::PosY.Delete(w.prefs());
  prefs::PosZ.Delete(w.prefs());
  if (player) {
    const engine::Vector3 at = player->transform()->position();
    prefs::PosX.Set(w.prefs(), at.x);
    prefs::PosY.Set(w.prefs(), at.y);
    prefs::PosZ.Set(w.prefs(), at.z);
  }
  if (engine::Canvas* own = OwnInterface()) own->set_enabled(false);
  if (PostFXGraphics) PostFXGraphics->SetActive(false);
  if (postprocessing) postprocessing->SetActive(true);
  Invoke<&diepanel::SendNick>(kNoticeDelay);
  Invoke<&diepanel::ShowDieScreen>(kScreenDelay);
  Send<&diepanel::SpawnDel>();
  vozrd = false;
}

void diepanel::SendNick() { Send<&diepanel::PlayerDieText>(); }

void diepanel::ShowDieScreen() {
  if (canvas) canvas->set_enabled(true);
  if (animator) animator->SetBool("isDie", true);
}

void diepanel::PlayerDieText2() { Send<&diepanel::PlayerDieText3>(); }

// Covers the body parts only, skipping empty slots; callers set the layer of the `player` root
// themselves.
void diepanel::SetBodyLayers(int layer) {
  if (!MyPlayer) return;
  for (auto* part : {&MyPlayer->player1, &MyPlayer->player2, &MyPlayer->player3, &MyPlayer->player4,
                     &MyPlayer->player5, &MyPlayer->player6, &MyPlayer->player7, &MyPlayer->player8})
    if (*part) (*part)->set_layer(layer);
}

void diepanel::ShowNotice(bool on) {
  // The labels stay active (later characters find them by tag); only their text shows or hides.
  for (auto* line : {&playertext, &nick, &vozrdordie})
    if (*line) (*line)->set_enabled(on);
}

// Red marks a death and green a revival. With no known owner the name is cleared, so an earlier
// player's name does not stand beside the new caption.
void diepanel::WriteNotice(const std::string& caption, bool death) {
  const net::Player* owner = PV ? PV->Owner() : nullptr;
  if (nick) {
    nick->text = owner ? owner->nickName : std::string();
    nick->color = death ? engine::Color{1, 0, 0, 1} : engine::Color{0, 1, 0, 1};
  }
  if (vozrdordie) vozrdordie->text = caption;
}

void diepanel::PlayerDieText() {
  if (player) player->set_layer(kGhostLayer);
  SetBodyLayers(kGhostLayer);
  ShowNotice(true);
  if (const std::string* caption = DeathCaption(language)) WriteNotice(*caption, true);
  if (IsMine()) {
    if (!missionComplite) missionComplite = FindMissionComponent(player.get());
    if (missionComplite) missionComplite->set_enabled(false);
    i = prefs::ChosenSkin1.Get(world().prefs());
    if (player && i >= 0 && i < static_cast<int>(AllCharacters.size()) && !AllCharacters[i].name.empty()) {
      player->transform()->set_rotation(engine::Quaternion::identity());
      net::Replication::Of(world()).Instantiate(AllCharacters[i].name, player->transform()->position(),
                                               engine::Quaternion::identity());
    }
  }
  HideNoticeIn(kDeathNoticeSeconds);
}

void diepanel::HideNoticeIn(float seconds) {
  // One hiding pending at a time: each one tells the whole room, so a flood of notices from
  // one player must not make every other client flood the room back.
  CancelInvoke<&diepanel::PlayerDieText2>();
  Invoke<&diepanel::PlayerDieText2>(seconds);
}

// die() has already hidden the owner's interface; this does the same for the character's copies on
// other clients, and each client removes the Weeper it finds.
void diepanel::SpawnDel() {
  if (engine::GameObject* weeper = world().Find("Weeper(Clone)")) world().Destroy(weeper);
  if (engine::Canvas* own = OwnInterface()) own->set_enabled(false);
}

void diepanel::FixedUpdate() {
  if (!IsMine() || vozrd) return;
  if (prefs::Vozrd.Get(world().prefs()) == 1) Send<&diepanel::PlayerT>();
}

void diepanel::PlayerT() {
  if (player) player->set_layer(kAliveRootLayer);
  SetBodyLayers(IsMine() ? kOwnBodyLayer : kOtherBodyLayer);
  if (!IsMine()) return;
  engine::World& w = world();
  if (engine::Canvas* own = OwnInterface()) own->set_enabled(true);
  if (player) {
    // The damage component stays: without its dead flag every later hit on a dead player
    // would run the death again (a new body each time).
    auto* damage = player->GetComponent<npc::PlayerDamage>();
    auto* health = player->GetComponent<npc::PlayerHealth>();
    const bool dead = (damage && damage->dead) || (health && health->CurrentHealth <= 0);
    if (damage) damage->dead = false;
    if (health) health->CurrentHealth = kRevivedHealth;
    player->set_tag("Player");
    if (auto place = RevivalPlace(w, dead)) {
      DesignedMoves::Announce(w, *player.get(), "revival");
      player->transform()->set_position(*place);
    }
  }
  Send<&diepanel::PlayerDieTextVOZRD>();
  prefs::Vozrd.Delete(w.prefs());
  if (canvas) canvas->set_enabled(false);
  vozrd = true;
  if (PostFXGraphics) PostFXGraphics->SetActive(true);
  if (postprocessing) postprocessing->SetActive(false);
  RemoveOwnBody();
}

void diepanel::RemoveOwnBody() {
  i = prefs::ChosenSkin1.Get(world().prefs());
  engine::Handle<engine::GameObject>* slots[] = {&deadPlayer1, &deadPlayer2, &deadPlayer3, &deadPlayer4, &deadPlayer5};
  if (i < 0 || i >= 5) return;
  // Two dead players with the same skin leave bodies of one name: take the one this client left.
  engine::GameObject* body = FindOwnBody(world(), "player" + std::to_string(i + 1) + " 1(Clone)");
  *slots[i] = body;
  if (body) net::Replication::Of(world()).Destroy(body);
}

void diepanel::PlayerDieTextVOZRD() {
  ShowNotice(true);
  if (const std::string* caption = RevivalCaption(language)) WriteNotice(*caption, false);
  HideNoticeIn(kRevivalNoticeSeconds);
}

void diepanel::PlayerDieText3() { ShowNotice(false); }

void diepanel::Register(engine::TypeBuilder<diepanel>& t) {
  using engine::kDump;
  using engine::RpcCaller;
  t.field<&diepanel::i>("i", kDump)
      .field<&diepanel::AllCharacters>("AllCharacters")
      .field<&diepanel::PostFXGraphics>("PostFXGraphics", kDump)
      .field<&diepanel::postprocessing>("postprocessing", kDump)
      .field<&diepanel::player>("player")
      .field<&diepanel::canvas>("canvas", kDump)
      .field<&diepanel::animator>("animator", kDump)
      .field<&diepanel::PV>("PV", kDump)
      .field<&diepanel::MyPlayer>("MyPlayer")
      .field<&diepanel::playertext>("playertext", kDump)
      .field<&diepanel::nick>("nick", kDump)
      .field<&diepanel::vozrdordie>("vozrdordie", kDump)
      .field<&diepanel::vozrd>("vozrd", kDump)
      .field<&diepanel::language>("language", kDump)
      .field<&diepanel::missionComplite>("missionComplite", kDump)
      .field<&diepanel::killerTags>("killerTags", engine::kContent)
      .field<&diepanel::deadPlayer1>("deadPlayer1", kDump)
      .field<&diepanel::deadPlayer2>("deadPlayer2", kDump)
      .field<&diepanel::deadPlayer3>("deadPlayer3", kDump)
      .field<&diepanel::deadPlayer4>("deadPlayer4", kDump)
      .field<&diepanel::deadPlayer5>("deadPlayer5", kDump)
      .method<&diepanel::die>("die")
      .method<&diepanel::SendNick>("SendNick")
      .method<&diepanel::ShowDieScreen>("ShowDieScreen")
      .method<&diepanel::PlayerDieText2>("PlayerDieText2")
      .method<&diepanel::HideDeathEffects>("HideDeathEffects")
      .rpc<&diepanel::PlayerDieText>("PlayerDieText", RpcCaller::Owner)
      .rpc<&diepanel::SpawnDel>("SpawnDel", RpcCaller::Owner)
      .rpc<&diepanel::PlayerT>("PlayerT", RpcCaller::Owner)
      .rpc<&diepanel::PlayerDieTextVOZRD>("PlayerDieTextVOZRD", RpcCaller::Owner)
      .rpc<&diepanel::PlayerDieText3>("PlayerDieText3", RpcCaller::Anyone);
}

}  // namespace game
