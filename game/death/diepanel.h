#pragma once
// The death of a player character and its way back. The owner's copy decides both: at death it
// saves the place, darkens the screen, leaves a body and tells every client to show the notice;
// a revive flag ("vozrd" = 1) on the owner's device brings the player back at the next physics
// step with full health at the saved place.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/template_ref.h"

namespace engine {
class Animator;
class Canvas;
class Text;
}  // namespace engine

namespace net {
class NetworkView;
}

namespace game {

class CustomCharacterController;

class diepanel : public engine::Component {
 public:
  /// Layers this component moves the character's parts to.
  static constexpr int kAliveRootLayer = 3;
  static constexpr int kOwnBodyLayer = 12;
  static constexpr int kOtherBodyLayer = 13;
  static constexpr int kGhostLayer = 16;
  static constexpr int kSpentEffectsLayer = 18;
  /// Seconds from death to the notice, to the death screen, and the notice's life.
  static constexpr float kNoticeDelay = 0.01f;
  static constexpr float kScreenDelay = 2.f;
  static constexpr float kDeathNoticeSeconds = 4.5f;
  static constexpr float kRevivalNoticeSeconds = 3.5f;
  /// Health after a revival.
  static constexpr int kRevivedHealth = 100;

  /// The chosen skin position, read from "chosenSkin1" when needed.
  int i = 0;
  /// Body templates by skin position ("player1 1" ... "player5 1").
  std::vector<engine::TemplateRef> AllCharacters;
  /// The normal screen effects (tag "POSTFXGRAPHICS") and the death look (tag "POSTFX").
  engine::Handle<engine::GameObject> PostFXGraphics, postprocessing;
  /// The character's root; its children hold the character's own interface canvas.
  engine::Handle<engine::GameObject> player;
  /// The death screen: the canvas and animator of "CanvasDie".
  engine::Handle<engine::Canvas> canvas;
  engine::Handle<engine::Animator> animator;
  engine::Handle<net::NetworkView> PV;
  engine::Handle<CustomCharacterController> MyPlayer;
  /// The notice lines, tagged "textplayer", "textplayer1", "textplayer2".
  engine::Handle<engine::Text> playertext, nick, vozrdordie;
  /// This copy carried out a revival since its last death.
  bool vozrd = false;
  std::string language;
  /// The mission component of `player`, switched off at death (found by its type name).
  engine::Handle<engine::Component> missionComplite;
  /// The tags of the monsters whose kills are counted, each once per device, as the analytics
  /// event "killed_by_" and the tag in lower case (content sets it; a tag that is not plain
  /// letters and digits is an error and counts nothing).
  std::vector<std::string> killerTags{"Ghost", "Rat", "Crawler", "Slime"};
  /// The bodies found at the last revival, by skin position 0..4.
  engine::Handle<engine::GameObject> deadPlayer1, deadPlayer2, deadPlayer3, deadPlayer4, deadPlayer5;

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  /// The death entry point (bound to the health component's death event); owner only.
  void die();
  /// Sends the death notice to every client.
  void SendNick();
  /// Shows the death screen (the owner, two seconds after death).
  void ShowDieScreen();
  /// Sends the notice's end to every client.
  void PlayerDieText2();
  /// Hides the notice `seconds` from now, in place of any hiding already pending.
  void HideNoticeIn(float seconds);
  /// Switches the death look's effects object off for good (three seconds after start).
  void HideDeathEffects();

  // Remote calls on the character's view.
  void PlayerDieText();
  void SpawnDel();
  void PlayerT();
  void PlayerDieTextVOZRD();
  void PlayerDieText3();

  static void Register(engine::TypeBuilder<diepanel>& t);

 private:
  bool IsMine() const;
  /// The first canvas below `player` (the character's own interface), or null.
  engine::Canvas* OwnInterface() const;
  void SetBodyLayers(int layer);
  void ShowNotice(bool on);
  /// The owner's nickname in `nick`, coloured, and `caption` in `vozrdordie`.
  void WriteNotice(const std::string& caption, bool death);
  void RemoveOwnBody();
  /// Sends the notice M to every client while this one is in a room (afterwards nobody is left
  /// to tell).
  template <auto M> void Send();
};

/// The death and revival captions by language; null where the language has none.
const std::string* DeathCaption(const std::string& language);
const std::string* RevivalCaption(const std::string& language);

}  // namespace game
