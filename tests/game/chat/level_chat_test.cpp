// The level's chat and talk button as the content places them: a line typed by one player
// reaches the other, and pressing the talk button twice returns to silence.
#include "engine/core/game_object.h"
#include "engine/media/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "game/chat/chat_manager.h"
#include "game/chat/voice_chat.h"
#include "platform/voice/recorder.h"
#include "platform/voice/speaker.h"
#include "platform/voice/test_devices.h"
#include "tests/game/game_room.h"

namespace {

// Plays two clients in one level through the same buttons and keys a player uses, then looks at
// what the other client received. The fixture gathers both in a room and loads the level from
// client 0; the tests go on once each client sees two players there. One test follows a typed line
// from Boris to Anna's chat text, the other follows sound from Anna's recorder to Boris's playback
// sink. The asserts here end only this helper, so the calling test carries on after a failed
// press.
void Press(engine::World& w, const std::string& name) {
  engine::GameObject* go = w.Find(name);
  ASSERT_NE(go, nullptr) << name;
  ASSERT_TRUE(go->GetComponent<engine::Button>()->Press()) << name;
}

struct TwoInTheLevel : ::testing::Test {
  // Only client 0 calls LoadLevel, yet both clients are then waited for, so the setup also relies
  // on the level change reaching client 1.
  void SetUp() override {
    r.rc(0).SetNickName("Anna");
    r.rc(1).SetNickName("Boris");
    r.Gather("60606");
    r.levels(0).LoadLevel(3);
    ASSERT_TRUE(r.InLevelWith(0, 2));
    ASSERT_TRUE(r.InLevelWith(1, 2));
    r.Seconds(0.2f);
  }
  // Index 0 is Anna and index 1 is Boris. GoogleTest builds a new fixture for each test, so no
  // chat lines or frame counts carry over.
  gametest::GameRoom r{2};
};

TEST_F(TwoInTheLevel, TheChatToggleShowsThePanelAndALineTypedHereReachesTheOther) {
  Press(r.w(1), "ChatCanvas/chat1");
  auto* group = r.w(1).Find("ChatCanvas/ChatsPanel")->GetComponent<engine::CanvasGroup>();
  EXPECT_EQ(group->alpha, 1.f);
  EXPECT_EQ(r.w(1).Find("ChatCanvas/voiceButton"), nullptr) << "hidden while the chat shows";
  // The typed spaces must survive: the separator after "Boris:" adds one to the two typed here,
  // which gives the three in the expected text, and the trailing one stays before the newline.
  r.w(1).Find("ChatCanvas/ChatsPanel/ChatInput")->GetComponent<engine::InputField>()->set_text("  behind you ");
  // Return is held for 0.05 s so that the world runs with the key down before it is released.
  r.w(1).input().KeyDown(engine::KeyCode::Return);
  r.Seconds(0.05f);
  r.w(1).input().KeyUp(engine::KeyCode::Return);
  auto* shown = r.w(0).Find("ChatCanvas/ChatsPanel/ChatContent")->GetComponent<engine::Text>();
  ASSERT_TRUE(r.Until([&] { return shown->text.find("Boris:   behind you \n") != std::string::npos; }, 3)) << shown->text;
  Press(r.w(1), "ChatCanvas/chat2");
  EXPECT_EQ(group->alpha, 0.f);
}

TEST_F(TwoInTheLevel, TheTalkButtonSendsTheMicrophoneOnlyWhileOnAndTwoPressesReturnToSilence) {
  platform::voice::VoiceDevices::Of(r.w(0)).capture = std::make_shared<platform::voice::ToneSource>(440, 0.5f);
  auto sink = std::make_shared<platform::voice::RecordingSink>();
  // The sink is in place before the first press, so it hears the talk from its start and its
  // sample count can be compared with the frames sent.
  platform::voice::VoiceDevices::Of(r.w(1)).playback = sink;
  auto* recorder = r.w(0).FindObjectOfType<platform::voice::Recorder>();
  auto* button = r.w(0).Find("ChatCanvas/voiceButton")->GetComponent<engine::Animator>();
  ASSERT_NE(recorder, nullptr);
  r.Seconds(0.5f);
  EXPECT_EQ(recorder->framesSent, 0);
  EXPECT_EQ(button->currentState(), "voicechat");

  Press(r.w(0), "ChatCanvas/voiceButton");
  r.h.Step();
  EXPECT_TRUE(recorder->TransmitEnabled);
  EXPECT_EQ(button->currentState(), "voicechat2");
  r.Seconds(0.5f);
  Press(r.w(0), "ChatCanvas/voiceButton");
  r.h.Step();
  EXPECT_FALSE(recorder->TransmitEnabled);
  EXPECT_EQ(button->currentState(), "voicechat");
  int sent = recorder->framesSent;
  // Half a second of talk gives about 25 frames, one per 20 ms; the margin of 3 covers the steps
  // around the two presses.
  EXPECT_NEAR(sent, 25, 3);
  r.Seconds(0.5f);
  EXPECT_EQ(recorder->framesSent, sent) << "silence after the second press";
  ASSERT_EQ(sink->heard.size(), 1u) << "one talker";
  EXPECT_EQ(sink->heard.begin()->first, r.rc(0).LocalPlayer().actorNumber);
  // Each frame carries 960 samples, so 25 frames should be heard as 24000; the tolerance is one
  // frame.
  EXPECT_NEAR(static_cast<double>(sink->heard.begin()->second.size()), sent * 960.0, 960);
}

}  // namespace
