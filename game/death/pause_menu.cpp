/*
 * Opens and closes two overlays by switching objects, canvas groups and the state of what the
 * player carries. CarryGuard holds the handles: the camera device is found once at start, the
 * flashlight on each physics step, and GuardCarried changes them when a menu opens or closes.
 * paauseMenu hides its panel by deactivating it, while HelpOverlay keeps its panel active and
 * makes it transparent. The pause menu's OnLeftRoom also ends the session: it requests the menu
 * scene, then passes on the host role and leaves the room.
 */
#include "game/death/pause_menu.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/media/animator.h"
#include "engine/media/highlight.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas.h"
#include "game/common/preference_keys.h"
#include "game/death/death_parts.h"
#include "net/room_client.h"

namespace game {

namespace {
void Show(const engine::Handle<engine::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

// The animator and the brush splash are independent: a panel may have both, one or neither. The
// splash also needs its brushAnimator set, or it is skipped.
void PlayPanel(engine::GameObject* panel, const std::string& state) {
  if (!panel) return;
  if (auto* anim = panel->GetComponent<engine::Animator>()) anim->Play(state);
  if (auto* brush = panel->GetComponent<engine::BrushSplash>(); brush && brush->brushAnimator) brush->PlaySplash();
}

// Alpha, interaction and raycast blocking change together, so an invisible group doesn't catch
// taps. An object without a canvas group is left as it is.
void SetGroup(const engine::Handle<engine::GameObject>& go, bool on) {
  auto* group = go ? go->GetComponent<engine::CanvasGroup>() : nullptr;
  if (!group) return;
  group->alpha = on ? 1.f : 0.f;
  group->interactable = on;
  group->blocksRaycasts = on;
  group->ignoreParentGroups = on;
}
}  // namespace

// Found once and kept, because GuardCarried later changes this object's tag to "Untagged" or
// "DropGrab" and a new search for "CanGrab" would then miss it.
void CarryGuard::Start() { cam1 = world().FindWithTag("CanGrab"); }

void CarryGuard::FixedUpdate() { canLight = world().FindWithTag("DropLight"); }

// A preference of 1 marks the object as carried; with another value it is left alone. Closing sets
// the tag "DropGrab", not the "CanGrab" of the start, because the device is still in hand.
void CarryGuard::GuardCarried(bool paused) {
  engine::Preferences& p = world().prefs();
  if (prefs::PickUpCamera.Get(p) == 1 && cam1) cam1->set_tag(paused ? "Untagged" : "DropGrab");
  // Only the collider is switched, so the flashlight's object stays active while a menu is open.
  if (prefs::PickUpLight.Get(p) == 1 && canLight)
    if (auto* box = canLight->GetComponent<engine::BoxCollider>()) box->set_enabled(!paused);
}

void paauseMenu::PauseOn() {
  Show(pp, true);
  GuardCarried(true);
  Show(joystick, false);
  Show(GamePlayUI, false);
  // The flag must match the panel, because the back key flips it and shows the result: it is true
  // after PauseOn, so the next press hides the panel.
  isPaused = true;
}

void paauseMenu::_continue() {
  Show(pp, false);
  GuardCarried(false);
  Show(joystick, true);
  Show(GamePlayUI, true);
  isPaused = false;
}

void paauseMenu::Update() {
  // The back key toggles only the panel; the touch controls stay as they are.
  if (!world().input().GetKeyDown(engine::KeyCode::Escape)) return;
  isPaused = !isPaused;
  Show(pp, isPaused);
}

void paauseMenu::_settings(engine::GameObject* settingPanel) { PlayPanel(settingPanel, "Panel In"); }
// Nothing draws the panel's "Panel Out" state: without hiding it, the settings panel would stay
// over the pause panel for good.
void paauseMenu::_settingsnazad(engine::GameObject* settingPanel) {
  PlayPanel(settingPanel, "Panel Out");
  if (settingPanel) settingPanel->SetActive(false);
}
void paauseMenu::settingg() { Show(settings, true); }

void paauseMenu::OnLeftRoom() {
  engine::World& w = world();
  ShowInterstitial(w);
  if (engine::GameObject* manager = w.Find("RoomManager")) w.Destroy(manager);
  prefs::ExitSplashScreen.Set(w.prefs(), 1);
  w.LoadScene("Menu");
  net::RoomSession& rc = net::RoomSession::Of(w);
  // Outside a room there is no host role to pass on and nothing to leave, so the work ends with
  // the scene request.
  if (!rc.InRoom()) return;
  const auto players = rc.PlayerList();
  // Index 1 exists only with two or more players. The host is named by actor number, not by list
  // position, and is set before LeaveRoom while the session is still in the room.
  if (players.size() >= 2) rc.SetHost(players[1].actorNumber);
  // Left cleanly, not as an inactive player: the others see this player go at once.
  rc.LeaveRoom(false);
}

void HelpOverlay::PauseOn() {
  Show(pp, true);
  GuardCarried(true);
  Show(button1, false);
  Show(button2, true);
  isPaused = true;
  // An earlier _continue leaves the group at alpha 0 and not interactable, so activating the
  // object alone would not bring the overlay back.
  SetGroup(pp, true);
  // The list holds addresses of the handles, so Show receives the members themselves.
  for (auto* h : {&chatButton1, &chatButton2, &panelSens, &joystick, &settings, &voiceButton}) Show(*h, false);
}

void HelpOverlay::_continue() {
  // The overlay stays active but invisible.
  SetGroup(pp, false);
  Show(button1, true);
  Show(button2, false);
  GuardCarried(false);
  Show(chatButton1, true);
  isPaused = false;
  for (auto* h : {&panelSens, &joystick, &settings, &voiceButton}) Show(*h, true);
}

void paauseMenu::Register(engine::TypeBuilder<paauseMenu>& t) {
  using engine::kDump;
  // cam1 and canLight are inherited, so their member pointers name CarryGuard; each menu registers
  // them for itself.
  t.field<&paauseMenu::isPaused>("isPaused", kDump)
      .field<&paauseMenu::pp>("pp", engine::kRequiredRef)
      .field<&paauseMenu::settings>("settings", engine::kRequiredRef)
      .field<&paauseMenu::joystick>("joystick", engine::kRequiredRef)
      .field<&paauseMenu::GamePlayUI>("GamePlayUI", engine::kRequiredRef)
      .field<&CarryGuard::cam1>("cam1", kDump)
      .field<&CarryGuard::canLight>("canLight", kDump)
      .method<&paauseMenu::PauseOn>("PauseOn")
      .method<&paauseMenu::_continue>("_continue")
      .method<&paauseMenu::_settings>("_settings")
      .method<&paauseMenu::_settingsnazad>("_settingsnazad")
      .method<&paauseMenu::settingg>("settingg")
      .method<&paauseMenu::OnLeftRoom>("OnLeftRoom");
}

void HelpOverlay::Register(engine::TypeBuilder<HelpOverlay>& t) {
  using engine::kDump;
  t.field<&HelpOverlay::isPaused>("isPaused", kDump)
      .field<&HelpOverlay::pp>("pp", engine::kRequiredRef)
      .field<&HelpOverlay::settings>("settings", engine::kRequiredRef)
      .field<&HelpOverlay::joystick>("joystick", engine::kRequiredRef)
      .field<&HelpOverlay::panelSens>("panelSens", engine::kRequiredRef)
      .field<&HelpOverlay::button1>("button1", engine::kRequiredRef)
      .field<&HelpOverlay::button2>("button2", engine::kRequiredRef)
      .field<&CarryGuard::cam1>("cam1", kDump)
      .field<&CarryGuard::canLight>("canLight", kDump)
      .field<&HelpOverlay::chatButton1>("chatButton1", engine::kRequiredRef)
      .field<&HelpOverlay::chatButton2>("chatButton2", engine::kRequiredRef)
      .field<&HelpOverlay::voiceButton>("voiceButton", engine::kRequiredRef)
      .method<&HelpOverlay::PauseOn>("PauseOn")
      .method<&HelpOverlay::_continue>("_continue");
}

}  // namespace game
