// Every component type of game/frontend/; a new component of this folder is added here only.
#include "game/frontend/register_frontend.h"

#include "engine/core/reflection.h"
#include "game/frontend/chooselanguage.h"
#include "game/frontend/delete_splash_screen1.h"
#include "game/frontend/disable_on_play.h"
#include "game/frontend/display_settings.h"
#include "game/frontend/first_open.h"
#include "game/frontend/key_binding_button.h"
#include "game/frontend/language_choice_mark.h"
#include "game/frontend/load_menu_scene.h"
#include "game/frontend/load_scene.h"
#include "game/frontend/direct_level_loader.h"
#include "game/frontend/localization.h"
#include "game/frontend/menu.h"
#include "game/frontend/menu_loader.h"
#include "game/frontend/menu_manager.h"
#include "game/frontend/music.h"
#include "game/frontend/settings_buttons.h"
#include "game/frontend/sensivitysettings.h"
#include "game/frontend/setquality.h"
#include "game/frontend/settings.h"
#include "game/frontend/text_language.h"

namespace game {

// The string, not the class name, is what scenes refer to, so it has to stay the same when a class
// is renamed. The bases LanguageLabel and RoomLoadingScreen are absent because their pure virtual
// methods make them abstract; their concrete subclasses are added instead.
void RegisterFrontendTypes(engine::TypeRegistry& r) {
  r.Add<Menu>("Menu");
  r.Add<MenuManager>("MenuManager");
  r.Add<MenuLoader>("MenuLoader");
  r.Add<FirstOpen>("FirstOpen");
  r.Add<LoadScene>("LoadScene");
  r.Add<LoadMenuScene>("LoadMenuScene");
  r.Add<DirectLevelLoader>("loadme");
  r.Add<DisableOnPlay>("DisableOnPlay");
  r.Add<DeleteSplashScreen1>("DeleteSplashScreen1");
  r.Add<Music>("Music");
  r.Add<localization>("localization");
  r.Add<chooselanguage>("chooselanguage");
  r.Add<LanguageChoiceMark>("LanguageChoiceMark");
  r.Add<TextLanguage>("TextLanguage");
  r.Add<TextLanguageMultiplayer>("TextLanguageMultiplayer");
  r.Add<TextLanguageMultiplayerTEXT>("TextLanguageMultiplayerTEXT");
  r.Add<TextLanguagePing>("TextLanguagePing");
  r.Add<TextLanguageTMP>("TextLanguageTMP");
  // StoreCaption and SmallStoreCaption have the same fields and differ only in font size, 43
  // against 30, so exchanging these two names would show up as nothing more than wrong text sizes.
  r.Add<StoreCaption>("texttmpstore");
  r.Add<SmallStoreCaption>("texttmpstore2");
  r.Add<Settings>("Settings");
  r.Add<MusicVolume>("musicvoume");
  r.Add<sensivitysettings>("sensivitysettings");
  r.Add<setquality>("setquality");
  // This type and the next both bind a method called "Close", but their field names differ ("menu"
  // against "menu1"), so neither can stand in for the other in a scene.
  r.Add<SettingsOpenButton>("Ok");
  r.Add<SettingsBackButton>("Ok1");
  r.Add<TextLanguageSized>("TextLanguageSized");
  r.Add<KeyBindingButton>("KeyBindingButton");
  r.Add<DisplaySettings>("DisplaySettings");
}

}  // namespace game
