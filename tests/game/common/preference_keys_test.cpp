/*
 * Pins down how stored preferences are named, defaulted and read back. Typed keys, indexed key
 * families, the language and region lookups and the once-per-device guard all work on one
 * Preferences store, and the tests often check a key both through its catalogue entry and by its
 * raw name. Every test gets a fresh store and log from the shared fixture, so each begins with no
 * keys set.
 */
#include "game/common/preference_keys.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/common/language.h"

namespace {

using namespace game;

// The log must be declared before the preferences, which are constructed with it. The aliases
// below reuse this fixture under other names only to group the tests.
struct PrefsFixture : ::testing::Test {
  engine::Log log;
  engine::Preferences p{log};
};

using LanguageCatalogue = PrefsFixture;

// An empty language counts as present to Has, so presence alone cannot choose the default:
// LanguageCode has to treat the empty value like a missing one.
TEST_F(LanguageCatalogue, AbsentAndEmptyLanguageBothSelectRussian) {
  LanguageVariants texts{"привет", "hello", "olá", "привіт"};
  EXPECT_EQ(LanguageCode(p), "Ru");
  EXPECT_EQ(*texts.Pick(LanguageCode(p)), "привет");
  prefs::Language.Set(p, "");
  EXPECT_TRUE(prefs::Language.Has(p));
  EXPECT_EQ(LanguageCode(p), "Ru");
  EXPECT_EQ(*texts.Pick(LanguageCode(p)), "привет");
}

TEST_F(LanguageCatalogue, EachCodePicksItsVariantAndAnUnknownOneNone) {
  LanguageVariants texts{"ru", "eng", "por", "ukr"};
  const std::pair<const char*, const char*> cases[] = {{"Ru", "ru"}, {"Eng", "eng"}, {"Por", "por"}, {"Ukr", "ukr"}};
  for (auto [code, text] : cases) {
    prefs::Language.Set(p, code);
    // Pick returns a null pointer when no variant matches, so the pointer is checked before it is
    // dereferenced.
    ASSERT_NE(texts.Pick(LanguageCode(p)), nullptr) << code;
    EXPECT_EQ(*texts.Pick(LanguageCode(p)), text) << code;
  }
  // Codes compare exactly: case matters and a foreign code leaves the text as it was.
  for (const char* code : {"eng", "De", "RU"}) {
    prefs::Language.Set(p, code);
    EXPECT_EQ(texts.Pick(LanguageCode(p)), nullptr) << code;
  }
}

using RegionCatalogue = PrefsFixture;

// The fallback to "eu" comes from RegionCode and writes nothing a caller must rely on; a non-empty
// value such as "asia" passes through unchanged.
TEST_F(RegionCatalogue, AbsentOrEmptyRegionIsEu) {
  EXPECT_FALSE(prefs::Region.Has(p));
  EXPECT_EQ(prefs::RegionCode(p), "eu");
  prefs::Region.Set(p, "");
  EXPECT_EQ(prefs::RegionCode(p), "eu");
  prefs::Region.Set(p, "asia");
  EXPECT_EQ(prefs::RegionCode(p), "asia");
  EXPECT_EQ(p.GetString("REGION"), "asia");
}

using PrefixKeys = PrefsFixture;

TEST_F(PrefixKeys, SlotTenKeysAppendTheIndexInDecimal) {
  EXPECT_EQ(prefs::SlotItemID[10].name(), "SlotItemID10");
  EXPECT_EQ(prefs::SlotAmount[10].name(), "SlotAmount10");
  EXPECT_EQ(prefs::SlotAmmo[10].name(), "SlotAmmo10");
  EXPECT_EQ(prefs::SlotTimeLeft[10].name(), "SlotTimeLeft10");
  EXPECT_EQ(prefs::SlotItemID[3].name(), "SlotItemID3");
  EXPECT_EQ(prefs::PosRune[14].name(), "PosRune14");
  EXPECT_EQ(prefs::PosRune[0].name(), "PosRune0");
}

// "SlotAmount1" is a prefix of "SlotAmount10", so deleting slot 10 must match the whole name and
// leave slot 1 with its 2.
TEST_F(PrefixKeys, SlotKeysReadZeroWhenAbsentAndKeepTheirOwnValues) {
  EXPECT_EQ(prefs::SlotAmount[10].Get(p), 0);
  prefs::SlotAmount[10].Set(p, 7);
  prefs::SlotAmount[1].Set(p, 2);
  EXPECT_EQ(p.GetInt("SlotAmount10"), 7);
  EXPECT_EQ(prefs::SlotAmount[1].Get(p), 2);
  prefs::SlotAmount[10].Delete(p);
  EXPECT_FALSE(p.HasKey("SlotAmount10"));
  EXPECT_TRUE(p.HasKey("SlotAmount1"));
}

using TypedKeys = PrefsFixture;

TEST_F(TypedKeys, AbsentKeysReadTheirCatalogueDefaults) {
  EXPECT_EQ(prefs::ChosenSkin1.Get(p), 0);
  EXPECT_FLOAT_EQ(prefs::Volumee.Get(p), 1.f);  // the slider's default
  EXPECT_FLOAT_EQ(prefs::Volumee.Get(p, 0.f), 0.f);  // the mixer passes its own
  // A default passed to Get applies to that read, so an absent coin count gives 120 here.
  EXPECT_EQ(prefs::CoinsFinal.Get(p, 120), 120);
  EXPECT_EQ(prefs::Username.Get(p), "");
}

// These names address values already saved on a device, so changing a spelling or its case would
// make existing values unreachable.
TEST_F(TypedKeys, KeyNamesAreTheStoredOnesExactly) {
  const std::pair<std::string, std::string> names[] = {
      {prefs::Region.name(), "REGION"},       {prefs::ChosenSkin1.name(), "chosenSkin1"},
      {prefs::Ch1.name(), "ch1"},             {prefs::Came1.name(), "came1"},
      {prefs::Vozrd.name(), "vozrd"},         {prefs::Username.name(), "username"},
      {prefs::Volumee.name(), "Volumee"},     {prefs::IsNewPlayer.name(), "IsNewPlayer"},
      {prefs::StockArray1.name(), "StockArray1"}, {prefs::PLAYER2.name(), "PLAYER2"},
  };
  for (auto& [got, want] : names) EXPECT_EQ(got, want);
}

// The string "3" is not converted to the number 3: the read gives the default 0 and logs a warning
// that names the key.
TEST_F(TypedKeys, AValueOfAnotherTypeReadsAsTheDefault) {
  p.SetString("chosenSkin1", "3");
  EXPECT_EQ(prefs::ChosenSkin1.Get(p), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "chosenSkin1"));
}

using OncePerDevice = PrefsFixture;

// The first call stores 1 under the event's name and returns true. Later calls find the key and
// return false, whether the name comes from the constant or a literal.
TEST_F(OncePerDevice, TrueThenFalseAndTheGuardIsAnIntegerOne) {
  EXPECT_TRUE(prefs::OncePerDevice(p, prefs::kTryOpenDoor));
  EXPECT_EQ(p.GetInt("try_open_door"), 1);
  EXPECT_FALSE(prefs::OncePerDevice(p, prefs::kTryOpenDoor));
  EXPECT_FALSE(prefs::OncePerDevice(p, "try_open_door"));
  // Another event has its own guard.
  EXPECT_TRUE(prefs::OncePerDevice(p, prefs::kRoofReached));
}

// Only the key's presence is tested, so a string stored under it blocks the event just as the
// integer does.
TEST_F(OncePerDevice, AGuardOfAnyTypeCountsAsPresent) {
  p.SetString("killed_by_rat", "");
  EXPECT_FALSE(prefs::OncePerDevice(p, prefs::kKilledByRat));
}

}  // namespace
