// The level's chat in the real game, two players: one types lines faster than the room lets
// through; the lines the server refused are marked as not sent on the sender's own screen,
// and only the others reach the other player.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "game/chat/chat_manager.h"
#include "tests/apps/app_fixture.h"

namespace lanterns {
namespace {

class RefusedChatLine : public test::RealContentRun {
 protected:
  const std::vector<std::string>& Lines(int k) {
    return session->world(k).FindObjectOfType<game::ChatManager>()->_messages;
  }
  int Count(int k, const std::string& needle, bool marked) {
    int n = 0;
    for (const std::string& l : Lines(k))
      n += l.find(needle) != std::string::npos && (l.find(" — not sent") != std::string::npos) == marked;
    return n;
  }
};

TEST_F(RefusedChatLine, TheSenderSeesWhichOfItsLinesWereNotSent) {
  Make(2);
  std::string script;
  for (int k : {1, 2})
    script += "@" + std::to_string(k) + " pref set IsNewPlayer int 1\n@" + std::to_string(k) +
              " pref set ChooseLanguage int 1\n@" + std::to_string(k) + " pref set Language string Eng\n";
  script += "@1 quick\n@2 quick\nseconds 4\n@1 click chat1\nframes 2\n";
  for (int k = 0; k < 10; ++k)  // the chat keeps the ten newest lines
    script += "@1 type ChatInput line " + std::to_string(k) + "\n@1 key Return press\nframes 2\n";
  script += "seconds 0.5\n";
  ASSERT_EQ(Run(script), kExitOk) << err.str();
  ASSERT_EQ(session->world(1).activeScene().buildIndex, 2);
  EXPECT_EQ(Count(2, ": line ", false), 8) << "the room lets a burst of eight through";
  EXPECT_EQ(Count(1, ": line ", false), 8) << "the sender's sent lines look sent";
  EXPECT_EQ(Count(1, ": line ", true), 2) << "and the two refused ones say they were not sent";
  EXPECT_EQ(Count(1, ": line 9 — not sent", true), 1) << "the last ones are the refused ones";
  EXPECT_EQ(Count(1, ": line 7", false), 1);
}

}  // namespace
}  // namespace lanterns
