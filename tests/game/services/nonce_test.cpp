// The Apple login nonce: which random bytes become characters, and its SHA-256.
#include "game/services/nonce.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// Hands out the given bytes in order, then fails.
game::NonceByteSource Bytes(std::vector<std::uint8_t> bytes, int* drawn = nullptr) {
  // The position sits behind a shared pointer because the lambda cannot change its own captures.
  // It also means that a copy of the source goes on from the same byte instead of starting again
  // at the first.
  auto pos = std::make_shared<std::size_t>(0);
  return [bytes, pos, drawn](std::uint8_t* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      // Running out in the middle of a request returns false with `out` partly filled, and the
      // bytes already handed over stay counted in `drawn`.
      if (*pos >= bytes.size()) return false;
      out[i] = bytes[(*pos)++];
      if (drawn) ++*drawn;
    }
    return true;
  };
}

TEST(Nonce, OnlyBytesBelow64MakeCharactersAndTheRestOfTheLastBatchIsDiscarded) {
  // 16 bytes: 0, 63, then 64..77 skipped; then a batch of which only the first 2 are needed.
  std::vector<std::uint8_t> bytes{0, 63};
  // These 14 bytes plus the 0 and 63 before them fill the first batch of 16, which therefore
  // yields only two of the four characters.
  for (int b = 64; b < 78; ++b) bytes.push_back(static_cast<std::uint8_t>(b));
  // Here 10 gives 'A', 200 is skipped and 36 gives 'b', which completes the nonce at the third
  // byte. The other 13 are drawn but dropped.
  std::vector<std::uint8_t> second{10, 200, 36, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8};
  bytes.insert(bytes.end(), second.begin(), second.end());
  int drawn = 0;
  game::NonceResult r = game::GenerateRandomNonce(4, Bytes(bytes, &drawn));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.nonce, "0_Ab");
  EXPECT_EQ(drawn, 32);  // whole batches of 16
}

TEST(Nonce, EverySecureNonceHas32CharactersOfTheAlphabetAndAHexDigest) {
  for (int i = 0; i < 200; ++i) {
    game::NonceResult r = game::GenerateRandomNonce(32);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.nonce.size(), 32u);
    for (char c : r.nonce) ASSERT_NE(game::kNonceCharset.find(c), std::string_view::npos) << c;
    std::string hash = game::GenerateSHA256NonceFromRawNonce(r.nonce);
    ASSERT_EQ(hash.size(), 64u);
    for (char c : hash) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << hash;
  }
  // The size must equal the bound below which a byte is accepted: each accepted value then picks
  // exactly one character, and none is favoured.
  EXPECT_EQ(game::kNonceCharset.size(), 64u);
}

TEST(Nonce, ALengthOfZeroOrLessFailsWithItsMessage) {
  for (int length : {0, -1}) {
    game::NonceResult r = game::GenerateRandomNonce(length);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Expected nonce to have positive length");
  }
}

TEST(Nonce, AFailingRandomSourceGivesNoNonce) {
  // Three bytes cannot fill a batch of 16, so the first request already fails. The values are
  // below 64, yet no partial nonce may come back.
  game::NonceResult r = game::GenerateRandomNonce(32, Bytes({1, 2, 3}));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.nonce.empty());
  EXPECT_FALSE(r.error.empty());
}

TEST(Nonce, TheDigestMatchesTheStandardsExamples) {
  // The lengths exercise the padding. The 56-byte text leaves no room for the length field in its
  // 64-byte block and spills into a second one; a million bytes are exactly 15625 full blocks, so
  // the padding gets a block of its own.
  const std::pair<std::string, const char*> cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (auto& [text, digest] : cases)
    EXPECT_EQ(game::GenerateSHA256NonceFromRawNonce(text), digest) << text.substr(0, 20);
}

}  // namespace
