#pragma once
// Every preference key the game uses, with its type and what an absent key reads as.
// Components read and write the store only through these names.
#include <string>

#include "game/common/pref_key.h"

namespace game::prefs {

// Settings and identity.
/// Language code "Ru", "Eng", "Por" or "Ukr"; absent or "" counts as "Ru" (see LanguageCode).
inline const StringKey Language{"Language", ""};
/// 1 once the first-run language window has been closed.
inline const IntKey ChooseLanguage{"ChooseLanguage", 0};
/// Region of the room service: "eu", "ru", "us" or "asia"; absent or "" counts as "eu".
inline const StringKey Region{"REGION", ""};
inline const StringKey Username{"username", ""};
/// Look sensitivity; the look panel stores its own default when absent.
inline const FloatKey Sens{"Sens", 0.f};
/// Sound and music volume; absent reads as 1 for the sliders (the mixer passes 0 itself).
inline const FloatKey Volumee{"Volumee", 1.f};
inline const FloatKey MVolume{"MVolume", 1.f};
inline const StringKey AppleUserId{"AppleUserId", ""};
/// The desktop window: its size as "WIDTHxHEIGHT" (absent: 1280x720), whether it fills the
/// screen and whether each frame waits for the display's refresh (1 = on; absent = off).
/// Each desktop key binding is a key name under "Key" + the action (game/frontend/key_bindings.h).
inline const StringKey WindowSize{"WindowSize", ""};
inline const IntKey Fullscreen{"Fullscreen", 0};
inline const IntKey VSync{"VSync", 0};
/// 111 once the first start on an Apple-capable phone has signed in anonymously.
inline const IntKey Ch1{"ch1", 0};

// Meta-game.
/// The currency count; readers pass the in-memory count as the default.
inline const IntKey CoinsFinal{"coinsFinal", 0};
/// Chosen skin position 0..4.
inline const IntKey ChosenSkin1{"chosenSkin1", 0};
/// Skins owned, an encoded array of booleans; absent = only skin 0.
inline const StringKey StockArray1{"StockArray1", ""};
/// Position of the simpler character chooser; readers pass their editor value.
inline const IntKey CurrentCharacter{"CurrentCharacter", 0};

// Inventory, four keys per slot index from 0.
inline const PrefPrefix<std::int32_t> SlotItemID{"SlotItemID", 0};
inline const PrefPrefix<std::int32_t> SlotAmount{"SlotAmount", 0};
inline const PrefPrefix<std::int32_t> SlotAmmo{"SlotAmmo", 0};
inline const PrefPrefix<std::int32_t> SlotTimeLeft{"SlotTimeLeft", 0};
inline const IntKey PickUpCamera{"PickUpCamera", 0};
inline const IntKey PickUpLight{"PickUpLight", 0};
inline const IntKey PickUp1{"PickUp1", 0};
inline const IntKey PickUp2{"PickUp2", 0};
inline const IntKey PickUp3{"PickUp3", 0};
inline const IntKey PLAYER1{"PLAYER1", 0};
inline const IntKey PLAYER2{"PLAYER2", 0};
inline const IntKey PLAYER3{"PLAYER3", 0};
inline const IntKey Came1{"came1", 0};
inline const IntKey DiePlayer1{"DiePlayer1", 0};
inline const IntKey DiePlayer2{"DiePlayer2", 0};
inline const IntKey DiePlayer3{"DiePlayer3", 0};

// Level and death.
/// 1 = revive the local player at the next physics step.
inline const IntKey Vozrd{"vozrd", 0};
inline const IntKey DIEE{"DIEE", 0};
/// Where the local player died.
inline const FloatKey PosX{"PosX", 0.f};
inline const FloatKey PosY{"PosY", 0.f};
inline const FloatKey PosZ{"PosZ", 0.f};
/// The ring of rune spots of the last three games, entries 0..14.
inline const PrefPrefix<std::int32_t> PosRune{"PosRune", 0};
inline constexpr int kPosRuneCount = 15;
inline const IntKey RunePosIndex{"RunePosIndex", 0};
/// 1 once the player has entered a level.
inline const IntKey IsNewPlayer{"IsNewPlayer", 0};
inline const IntKey ExitSplashScreen{"ExitSplashScreen", 0};

// Service counters.
inline const IntKey Opens{"Opens", 0};
inline const IntKey Quits{"Quits", 0};
inline const IntKey ClickerCount{"ClickerCount", 0};
inline const IntKey LevelsPlayed{"LevelsPlayed", 0};

// Once-per-device events: each guard key has the event's own name.
inline constexpr const char* kTryOpenDoor = "try_open_door";
inline constexpr const char* kFirstRuneCollected = "first_rune_collected";
inline constexpr const char* kAllRunesCollected = "all_runes_collected";
inline constexpr const char* kDarkroomEnter = "darkroom_enter";
inline constexpr const char* kDownstairsToUnderroom = "downstairs_to_underroom";
inline constexpr const char* kLastroomReached = "lastroom_reached";
inline constexpr const char* kRoofReached = "roof_reached";
inline constexpr const char* kKilledByGhost = "killed_by_ghost";
inline constexpr const char* kKilledByRat = "killed_by_rat";
inline constexpr const char* kKilledByCrawler = "killed_by_crawler";
inline constexpr const char* kKilledBySlime = "killed_by_slime";
inline constexpr const char* kSpawnedInStartroom = "spawned_in_startroom";

/// Whether `eventName` was never marked on this device; marks it (integer 1) in the same step.
/// True the first time, false ever after.
bool OncePerDevice(engine::Preferences& p, const std::string& eventName);

/// The region code under "REGION", "eu" when absent or empty.
std::string RegionCode(const engine::Preferences& p);

}  // namespace game::prefs
