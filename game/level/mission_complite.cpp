/*
 * Turns the local player's taps into paid claims. Update tries three rays for a tap: a hit on a
 * mission object goes out to every client as a remote call, while runes and items are handled
 * directly on this client. A client that receives a claim resolves the object through Claimable,
 * credits the reward through Pay and then retires the object, so a repeated claim pays nothing.
 * The instances in a world add to one shared earnings total. Start has to run before a claim can
 * be sent, because it fetches the network view.
 */
#include "game/level/mission_complite.h"

#include <string>

#include "engine/core/world.h"
#include "engine/media/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"
#include "game/common/local_player.h"
#include "game/common/message_panel.h"
#include "game/common/preference_keys.h"
#include "game/items/character_items.h"
#include "game/items/item.h"
#include "game/level/level_common.h"
#include "game/level/spawn_runes.h"
#include "game/player/action_cue.h"
#include "game/meta/money_manager.h"
#include "net/network_view.h"
#include "net/room_client.h"

namespace game {

namespace {
constexpr float kSearchDelay = 2.f;
// Seconds the claimed totem stays in the level with its "MagicFear" child switched on, before
// animationrpc destroys it.
constexpr float kTotemLinger = 3.f;
}  // namespace

std::int32_t& MissionComplite::coinsCount1(engine::World& w) { return w.Shared<Statics>().coinsCount1; }

void MissionComplite::Start() {
  count = 0;
  coinsCount1(world()) = 0;
  Invoke<&MissionComplite::search>(kSearchDelay);
  _message = world().FindWithTag("ExpAddMessage");
  view_ = GetComponent<net::NetworkView>();
}

// An object that is not there yet leaves its handle null, which is harmless for the missions
// because Claimable searches again at claim time. The board gets no second lookup here, so without
// it Pay skips the text and still pays.
void MissionComplite::search() {
  engine::World& w = world();
  Mission1 = w.Find("Mission1(Clone)");
  Mission2 = w.Find("Totem(Clone)");
  Mission3 = w.Find("Painting(Clone)");
  Mission4 = w.Find("Tukva(Clone)");
  engine::GameObject* board = w.FindWithTag("BoardMission");
  boardMission = board ? board->GetComponent<BoardMission>() : nullptr;
}

// M is a template argument, so a claim is tied to its method at compile time; the four methods
// used are registered with .rpc in Register.
template <auto M> void MissionComplite::Claim() {
  net::NetworkView* v = view_.get();
  if (!v || !v->Call<M>(net::RemoteTarget::All)) world().log().Warning("a mission claim of \"" + name() + "\" was not sent");
}

void MissionComplite::Update() {
  // Every character carries this component; only the local player's one reads this client's
  // taps, so one tap makes one claim however many players are in the room.
  if (!IsOwnedHere(*this)) return;
  engine::World& w = world();
  // Each ray reports the nearest hit on its own layer mask, so the rune and item rays are not
  // blocked by colliders on other layers, and one tap can act on more than one of them.
  if (auto hit = TapRay(w, kReach, engine::kDefaultRaycastLayers); hit && hit->gameObject) {
    const engine::GameObject& go = *hit->gameObject;
    if (go.CompareTag("Mission1")) Claim<&MissionComplite::ClaimMission>();
    if (go.CompareTag("Mission2")) Claim<&MissionComplite::ClaimMission2>();
    if (go.CompareTag("Mission3")) Claim<&MissionComplite::ClaimMission3>();
    if (go.CompareTag("Mission4")) Claim<&MissionComplite::ClaimMission4>();
  }
  if (auto hit = TapRay(w, kReach, _layer); hit && hit->gameObject && hit->gameObject->CompareTag("Mission5")) {
    w.log().Info("HIT HIT  HIT  HIT  HIT");
    // Runs here without a remote call, so only this client is paid; DestroyRune then tells the
    // others to remove the rune.
    ClaimMission5(hit->transform);
  }
  if (auto hit = TapRay(w, kReach, _layerItem); hit && hit->gameObject && hit->gameObject->CompareTag("Item"))
    AddItem(hit->gameObject->GetComponent<Item>());
}


namespace {
/// Whether `go` is a mission object the level placed: the room host's (or a departed player's
/// left behind), a scene object, or anything outside a room. Any player may make a copy of a
/// mission's template; claiming copies would pay every player without end.
bool PlacedByTheLevel(engine::World& w, const engine::GameObject& go) {
  const auto* view = go.GetComponent<net::NetworkView>();
  const net::RoomSession& rc = net::RoomSession::Of(w);
  if (!view || view->viewID() == 0 || !rc.InRoom()) return true;
  // With actor 1 as host, an object owned by actor 1 or by 0 passes, and one owned by an active
  // actor 3 does not.
  const int owner = view->ownerActorNr();
  if (owner == 0 || owner == rc.hostActorNr()) return true;
  const net::Player* p = rc.FindPlayer(owner);
  return !p || p->isInactive;
}
}  // namespace

// Tries the cached handle first, then the objects with the right tag and name, then the name
// alone. The result is kept in the field for later claims.
engine::GameObject* MissionComplite::Claimable(engine::Handle<engine::GameObject>& field, const char* objectName,
                                               const char* tag) {
  engine::World& w = world();
  if (field && !PlacedByTheLevel(w, *field)) field = nullptr;
  if (!field) {
    for (engine::GameObject* candidate : w.FindGameObjectsWithTag(tag))
      if (candidate->name() == objectName && !candidate->destroyPending() && PlacedByTheLevel(w, *candidate)) {
        field = candidate;
        break;
      }
  }
  // The lookup by name ignores the tag, so it can still find a totem that was claimed and
  // untagged; that case then ends in the quiet return below instead of the warning.
  if (!field) field = w.Find(objectName);
  engine::GameObject* go = field.get();
  if (!go || !PlacedByTheLevel(w, *go)) {
    // Once per mission: claims keep coming for a mission already taken.
    const unsigned bit = 1u << (tag[std::char_traits<char>::length(tag) - 1] - '0');
    // The last character of the tag picks the bit: "Mission3" gives 1 << 3, which is 8. A tag
    // passed in here must therefore end in a digit.
    if (!(_warnedClaims & bit)) {
      _warnedClaims |= bit;
      w.log().Warning(std::string("claim for ") + objectName + ", which is not in the level" +
                      (go ? " as the level placed it" : "") + ": nothing paid (further ones are not logged)");
    }
    return nullptr;
  }
  // A second claim of the same object (two taps before the first claim arrived) pays nothing.
  if (go->destroyPending() || !go->CompareTag(tag)) return nullptr;
  return go;
}

void MissionComplite::Pay(int reward, engine::Vector3 where) {
  engine::World& w = world();
  if (claimClip) engine::AudioSource::PlayClipAtPoint(w, claimClip, where);
  if (view_ && view_->IsMine()) ShowActionCue(w, claimIcon, "+" + std::to_string(reward) + " exp");
  // Claims of missions 1 and 3 bring the total to 30 + 35 = 65, shown as "65 $". The currency gets
  // 30 and then 35; passing the total there would count the first reward twice.
  std::int32_t& earned = coinsCount1(w);
  earned += reward;
  if (BoardMission* board = boardMission.get())
    if (engine::GameObject* label = board->missionMoney3.get())
      if (auto* text = label->GetComponentInChildren<engine::Text>()) text->text = std::to_string(earned) + " $";
  // The reward itself: the board shows the game's earnings, the currency gains what was earned.
  MoneyManager::AddCoins(w, reward);
}

void MissionComplite::ClaimAndRemove(engine::Handle<engine::GameObject>& field, const char* objectName,
                                     const char* tag, int reward) {
  engine::GameObject* m = Claimable(field, objectName, tag);
  if (!m) return;
  // The position is read and the reward paid while the object still exists; after Destroy,
  // Claimable refuses it as pending.
  Pay(reward, m->transform()->position());
  world().Destroy(m);
}

void MissionComplite::ClaimMission() { ClaimAndRemove(Mission1, "Mission1(Clone)", "Mission1", kRewards[0]); }

// Unlike the other missions, the totem stays for a while after its claim, so a pending destroy
// cannot mark it as taken in the meantime.
void MissionComplite::ClaimMission2() {
  engine::GameObject* m = Claimable(Mission2, "Totem(Clone)", "Mission2");
  if (!m) return;
  if (engine::AudioSource* a = audio123.get()) a->Play();
  Pay(kRewards[1], m->transform()->position());
  if (engine::Transform* fear = m->transform()->Find("MagicFear")) fear->gameObject()->SetActive(true);
  // Losing the tag is what marks the totem as claimed: Claimable refuses it from now on, and a tap
  // no longer matches "Mission2".
  m->set_tag("Untagged");
  // Every instance on a client may get the claim; the totem is destroyed by the timer of the
  // one that took it.
  Invoke<&MissionComplite::animationrpc>(kTotemLinger);
}

void MissionComplite::ClaimMission3() { ClaimAndRemove(Mission3, "Painting(Clone)", "Mission3", kRewards[2]); }
void MissionComplite::ClaimMission4() { ClaimAndRemove(Mission4, "Tukva(Clone)", "Mission4", kRewards[3]); }

void MissionComplite::animationrpc() {
  // The handle is empty if the totem went away during the wait, and then there is nothing to do.
  if (engine::GameObject* m = Mission2.get()) world().Destroy(m);
}

void MissionComplite::ClaimMission5(engine::Transform* obj) {
  engine::World& w = world();
  Rune* rune = obj ? obj->gameObject()->GetComponent<Rune>() : nullptr;
  if (!rune || rune->destroyPending() || obj->gameObject()->destroyPending()) return;
  if (view_ && view_->IsMine()) StartCoroutine(ShowMessage());
  // Pay comes before DestroyRune because it needs the rune's position.
  Pay(kRuneReward, obj->position());
  rune->DestroyRune();
  ++count;
  LogOncePerDevice(w, prefs::kFirstRuneCollected);
  // Start resets the count, so the set means five runes through this instance within one game,
  // worth 5 * 250 = 1250.
  if (count == kAllRunes) LogOncePerDevice(w, prefs::kAllRunesCollected);
}

void MissionComplite::AddItem(Item* item) {
  // An object tagged "Item" without an Item component arrives here as null and is ignored.
  if (CharacterItems* store = _inventory.get(); store && item) store->AddItem(item);
}

engine::Coroutine MissionComplite::ShowMessage() { return ShowMessagePanel(_message); }

void MissionComplite::Register(engine::TypeBuilder<MissionComplite>& t) {
  // The fields marked kDump are the ones this class fills in itself while running; the others are
  // only read here.
  t.field<&MissionComplite::_message>("_message", engine::kDump)
      .field<&MissionComplite::boardMission>("boardMission", engine::kDump)
      .field<&MissionComplite::_layer>("_layer")
      .field<&MissionComplite::_layerItem>("_layerItem")
      .field<&MissionComplite::_inventory>("_inventory")
      .field<&MissionComplite::Mission1>("Mission1", engine::kDump)
      .field<&MissionComplite::Mission2>("Mission2", engine::kDump)
      .field<&MissionComplite::Mission3>("Mission3", engine::kDump)
      .field<&MissionComplite::Mission4>("Mission4", engine::kDump)
      .field<&MissionComplite::audio123>("audio123")
      .field<&MissionComplite::claimClip>("claimClip")
      .field<&MissionComplite::claimIcon>("claimIcon")
      .field<&MissionComplite::count>("count", engine::kDump)
      .method<&MissionComplite::animationrpc>("animationrpc")
      .method<&MissionComplite::search>("search")
      .rpc<&MissionComplite::ClaimMission>("ClaimMission", engine::RpcCaller::Anyone)
      .rpc<&MissionComplite::ClaimMission2>("ClaimMission2", engine::RpcCaller::Anyone)
      .rpc<&MissionComplite::ClaimMission3>("ClaimMission3", engine::RpcCaller::Anyone)
      .rpc<&MissionComplite::ClaimMission4>("ClaimMission4", engine::RpcCaller::Anyone);
}

void BoardMission::Register(engine::TypeBuilder<BoardMission>& t) {
  // Pay reaches the earnings text through missionMoney3.
  t.field<&BoardMission::mission1>("mission1")
      .field<&BoardMission::mission2>("mission2")
      .field<&BoardMission::mission3>("mission3")
      .field<&BoardMission::mission4>("mission4")
      .field<&BoardMission::missionMoney3>("missionMoney3");
}

}  // namespace game
