// Every component type of game/player/; a new component of this folder is added here only.
#include "game/player/register_player.h"

#include "engine/core/reflection.h"
#include "game/player/camera_controller_panel.h"
#include "game/player/camera_controller_panel_plugin.h"
#include "game/player/character_root_sync.h"
#include "game/player/crawling.h"
#include "game/player/custom_character_controller.h"
#include "game/player/find_target_camera.h"
#include "game/player/camera_target_follower.h"
#include "game/player/health_parser.h"
#include "game/player/fps_controller_custom.h"
#include "game/player/jump_button.h"
#include "game/player/look_target_parser.h"
#include "game/player/moving_object_pose_sync.h"
#include "game/player/player.h"
#include "game/player/player_visability.h"
#include "game/player/running.h"
#include "game/player/sync_players.h"
#include "game/player/look_speed_ramp.h"
#include "game/player/turn_controller.h"
#include "game/player/hiding.h"
#include "game/player/action_cue.h"
#include "game/player/hurt_feedback.h"
#include "game/player/stepsound.h"
#include "game/player/vents.h"
#include "game/player/view_follow.h"
#include "game/player/view_widgets.h"

namespace game {

// Each string is the name a type is registered under, separate from its C++ name, so a class can
// be renamed while its string stays put. For SpotLightTrail, CarriedLightTrail and
// LanguageButtonSwitch the string is the name scenes use, and changing it would cut those scenes
// off from the class.
void RegisterPlayerTypes(engine::TypeRegistry& r) {
  r.Add<CustomCharacterController>("CustomCharacterController");
  r.Add<Running>("Running");
  r.Add<Crawling>("Crawling");
  r.Add<JumpButton>("JumpButton");
  r.Add<FPSControllerCustom>("FPSControllerCustom");
  r.Add<CharacterRootSync>("CharacterRootSync");
  r.Add<CameraControllerPanel>("CameraControllerPanel");
  r.Add<CameraControllerPanelPlugin>("CameraControllerPanelPlugin");
  // The string differs from the class name here, as it does for CameraTargetFollower,
  // LeftHandRigWiring and MovingObjectPoseSync below, so search for the string when tracing a
  // registered name back to its code.
  r.Add<LookSpeedRamp>("touchpadss228");
  r.Add<TurnController>("TurnController");
  r.Add<CameraTargetFollower>("findcvc");
  r.Add<FindTargetCamera>("FindTargetCamera");
  r.Add<LookTargetParser>("LookTargetParser");
  r.Add<SyncPlayers>("SyncPlayers");
  r.Add<HandNetChecker>("HandNetChecker");
  r.Add<PlayerVisability>("PlayerVisability");
  r.Add<LeftHandRigWiring>("rigsearch");
  r.Add<player>("player");
  r.Add<HealthParser>("HealthParser");
  r.Add<MovingObjectPoseSync>("platformsnet");
  r.Add<InVentChecker>("InVentChecker");
  // DropVentOnRoof declares no Register function, unlike InVentChecker above: it is added by name
  // alone, as are FPSUnlock and fpslock.
  r.Add<DropVentOnRoof>("DropVentOnRoof");
  r.Add<stepsound>("stepsound");
  r.Add<HurtFeedback>("HurtFeedback");
  r.Add<ActionCue>("ActionCue");
  r.Add<Hiding_System>("Hiding_System");
  r.Add<Hiding_cam>("Hiding_cam");
  r.Add<billboard>("billboard");
  r.Add<rotationObject>("rotationObject");
  r.Add<fixedposition>("fixedposition");
  // This name and the next differ by one character but not in kind: lighttransform moves its light
  // locally, while lighttransform1 has its owner send a remote call every frame.
  r.Add<SpotLightTrail>("lighttransform");
  r.Add<CarriedLightTrail>("lighttransform1");
  r.Add<cameratarget>("cameratarget");
  r.Add<LanguageButtonSwitch>("Filtringbutton");
  r.Add<FPSUnlock>("FPSUnlock");
  r.Add<fpslock>("fpslock");
}

}  // namespace game
