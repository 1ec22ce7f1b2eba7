// The stored form of the skins owned: the exact bytes other tools read, and the damaged values
// that read as empty with a line in the log.
#include "game/meta/stock_array.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

namespace sa = game::stock_array;

// Checks the string form in both directions: Encode must give fixed strings, and Decode must
// return the same entries without logging. Damaged strings go through Decode alone and must give
// an empty vector and one log line. Owned builds the expected vectors, and its positions must be
// below n because it does not check them.
std::vector<bool> Owned(std::size_t n, std::initializer_list<std::size_t> owned) {
  std::vector<bool> v(n, false);
  for (auto k : owned) v[k] = true;
  return v;
}

TEST(StockArray, KnownArraysHaveTheseExactStringsAndReadBack) {
  struct Case {
    const char* what;
    std::vector<bool> entries;
    const char* stored;
  };
  // Eight entries share a byte, rounded up: 30 take four bytes and 9 take two. Skins 0, 3 and 4
  // set 1 + 8 + 16 = 25 in the first byte.
  const Case cases[] = {
      // kind 2, count 30 little-endian, four packed bytes, least significant bit first
      {"fresh install: skin 0", Owned(30, {0}), "Ah4AAAABAAAA"},
      {"skins 0, 3 and 4", Owned(30, {0, 3, 4}), "Ah4AAAAZAAAA"},
      {"nine entries take two bytes", Owned(9, {0, 8}), "AgkAAAABAQ=="},
      {"no entries", {}, "AgAAAAA="},
  };
  for (const auto& c : cases) {
    engine::Log log;
    EXPECT_EQ(sa::Encode(c.entries), c.stored) << c.what;
    EXPECT_EQ(sa::Decode("StockArray1", c.stored, log), c.entries) << c.what;
    EXPECT_TRUE(log.lines().empty()) << c.what;
  }
  // The four bytes have room for 32 entries, so equality here also proves that the length comes
  // from the count.
  std::vector<bool> all(30, true);
  engine::Log log;
  EXPECT_EQ(sa::Decode("StockArray1", sa::Encode(all), log), all);
}

TEST(StockArray, DamagedValuesReadAsEmptyAndSayWhy) {
  struct Case {
    const char* what;
    const char* stored;
    const char* line;
  };
  // An array with no entries reads as empty too, so only the log line marks damage. 17 entries
  // would need three bytes.
  const Case cases[] = {
      {"not Base64", "Ah4A#AABAAAA", "Corrupt preference file for StockArray1"},
      {"padding in the middle", "Ag==AAAA", "Corrupt preference file for StockArray1"},
      {"shorter than its header", "AgAA", "Corrupt preference file for StockArray1"},
      {"another kind of array", "AQAAAAA=", "StockArray1 is not a boolean array"},
      {"claims 17 entries in two bytes", "AhEAAAD//w==", "Corrupt preference file for StockArray1"},
      {"claims two billion entries", "Av///38A", "Corrupt preference file for StockArray1"},
  };
  for (const auto& c : cases) {
    engine::Log log;
    EXPECT_TRUE(sa::Decode("StockArray1", c.stored, log).empty()) << c.what;
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_EQ(log.lines()[0].text, c.line) << c.what;
  }
}

}  // namespace
