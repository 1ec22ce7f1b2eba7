// Record and replay: a run's recording plays back, with no server, to the same final state;
// one made against a real server process replays in this process; a broken or hostile file is
// refused with a reason; a refereed script names its violations and the recording.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/lanterns/lib/app.h"
#include "apps/lanterns/lib/recording.h"
#include "net/protocol/transport.h"
#include "tests/support/child_process.h"
#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using lanterns::AppOptions;
using lanterns::Recording;
using lanterns::RecordingWriter;

fs::path TempDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("lanterns_rec_" + name + "_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

/// The hash a run printed last ("final state hash: H after N frames"), or "" when none.
std::string Hash(const std::string& out) {
  std::size_t at = out.rfind("final state hash: ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

struct Outcome {
  int status;
  std::string out, err;
};

Outcome RunApp(const AppOptions& o) {
  std::ostringstream out, err;
  int status = lanterns::RunApp(o, out, err);
  return {status, out.str(), err.str()};
}

/// A headless run of a script with preferences in memory, recorded to `record`.
AppOptions Scripted(const fs::path& script, std::uint64_t seed, const fs::path& record) {
  AppOptions o;
  o.headless = true;
  o.memoryPrefs = true;
  o.seed = seed;
  o.script = script.string();
  o.record = record.string();
  o.contentDir = lanterns::test::SourceDir() + "/content";
  return o;
}

AppOptions Replaying(const fs::path& file) {
  AppOptions o;
  o.headless = true;
  o.replay = file.string();
  o.contentDir = lanterns::test::SourceDir() + "/content";
  return o;
}

// Four players quick-play into one room, walk, look about and one of them types its name.
const char* const kFourPlayers = R"(@1 quick
@2 quick
@3 quick
@4 quick
seconds 3
@1 joystick 0 1
@2 joystick 1 0
@3 joystick -0.5 0.8
@4 joystick 0 -1
seconds 1
@1 drag 650 600 850 600 0.5
@3 drag 850 600 650 500 0.5
@2 key Space press
seconds 1.5
@1 joystick 0 0
@2 joystick 0 0
@3 joystick 0 0
@4 joystick 0 0
@4 pref set Volume float 0.25
seconds 1
)";

TEST(Recording, AFourPlayerScriptReplaysToTheSameFinalState) {
  fs::path dir = TempDir("four");
  std::ofstream(dir / "four.txt") << kFourPlayers;
  AppOptions o = Scripted(dir / "four.txt", 21, dir / "four.rec");
  Outcome made = RunApp(o);
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_NE(Hash(made.out), "") << made.out;
  Outcome again = RunApp(Replaying(dir / "four.rec"));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Hash(again.out), Hash(made.out));
  // A run of its own with another seed ends elsewhere: the hash does tell states apart.
  o.seed = 22;
  o.record = (dir / "other.rec").string();
  EXPECT_NE(Hash(RunApp(o).out), Hash(made.out));
  fs::remove_all(dir);
}

TEST(Recording, ARecordingMadeAgainstAServerProcessReplaysInProcess) {
  std::string bin = LANTERNS_BINARY_DIR;
  std::string client = bin + "/apps/lanterns", serverExe = bin + "/apps/lanterns-server";
  if (!fs::exists(client) || !fs::exists(serverExe)) GTEST_SKIP() << "build lanterns and lanterns-server first";
  fs::path dir = TempDir("server");
  std::string content = lanterns::test::SourceDir() + "/content";
  lanterns::test::ChildProcess server({serverExe, "--bind", "127.0.0.1", "--port", "0", "--content", content});
  int port = server.WaitForListeningPort(3);
  ASSERT_NE(port, 0) << server.out;
  std::ofstream(dir / "two.txt") << "@1 quick\n@2 quick\nseconds 3\n@1 joystick 0 1\n@2 drag 650 600 850 600 0.5\n"
                                    "seconds 1.5\n@1 joystick 0 0\nseconds 0.5\n";
  lanterns::test::ChildProcess run({client, "--headless", "--server", "127.0.0.1:" + std::to_string(port), "--seed", "8",
                                    "--profile", (dir / "profiles").string(), "--script", (dir / "two.txt").string(),
                                    "--record", (dir / "two.rec").string()});
  ASSERT_EQ(run.Wait(60), 0) << run.out;
  ASSERT_NE(Hash(run.out), "") << run.out;
  EXPECT_NE(run.out.find("level loaded (scene 2"), std::string::npos) << run.out;
  Outcome again = RunApp(Replaying(dir / "two.rec"));
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(Hash(again.out), Hash(run.out));
  fs::remove_all(dir);
}

/// A small valid recording: one client, a few inputs, a link and its packets.
std::vector<std::uint8_t> SmallRecording(const fs::path& file) {
  {
    RecordingWriter w(file.string(), 4, 1, "build", false, false);
    w.Prefs(1, {{"Volume", 0.5f}, {"username", std::string("Anna")}, {"coinsFinal", 3}});
    engine::InputEvent down = engine::Input::Make(engine::InputEvent::Kind::TouchDown, 1, {10, 20});
    w.Input(1, 1, {down});
    w.Action(1, 2, {lanterns::ScriptAction::Kind::Type, "ChatInput", "hello", 0});
    w.Write(lanterns::RecordKind::Connect, 1, 2, {});
    w.Write(lanterns::RecordKind::Packets, 1, 3, {1, 0, 0, 0, 0, 2, 0, 0, 0, 9, 9});
    w.Restart(1, 4);
    w.End(5);
  }
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Recording, BrokenAndHostileFilesAreRefusedWithAReason) {
  fs::path dir = TempDir("bad");
  std::vector<std::uint8_t> good = SmallRecording(dir / "small.rec");
  std::string error;
  auto ok = Recording::Parse(good, error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->frames, 5);
  EXPECT_EQ(std::get<std::string>(ok->prefs.at(1).at("username")), "Anna");

  auto with = [&](std::size_t at, std::uint8_t v) {
    auto b = good;
    b.at(at) = v;
    return b;
  };
  // The first record is the header: kind at 5, client 6, frame 7-10, size 11-14, then its bytes.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"empty", {}, "not a recording"},
      {"foreign", {'G', 'I', 'F', '8', '9', 'a'}, "not a recording"},
      {"another version", with(4, 9), "version 9"},
      {"a size beyond the file", with(12, 0x7f), "more than the file holds"},
      {"a size beyond any record", with(14, 0x7f), "more than any record may hold"},
      {"no header first", with(5, static_cast<std::uint8_t>(lanterns::RecordKind::Input)), "no header"},
      {"an unknown kind", with(5, 200), "no header"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(Recording::Parse(c.bytes, error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
  // Cut anywhere short of its end mark, it is refused, never half played.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
    EXPECT_FALSE(Recording::Parse(cut, error)) << "cut at " << n;
  }
  // Scrambled bytes either read as a recording or are refused: never a crash or a huge allocation.
  std::mt19937 random(5);
  for (int i = 0; i < 2000; ++i) {
    auto b = good;
    for (int k = 0; k < 3; ++k) b[random() % b.size()] = static_cast<std::uint8_t>(random());
    Recording::Parse(b, error);
  }
  // The app says why and fails.
  std::ofstream(dir / "cut.rec", std::ios::binary).write(reinterpret_cast<const char*>(good.data()), 20);
  Outcome r = RunApp(Replaying(dir / "cut.rec"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("ends early"), std::string::npos) << r.err;
  r = RunApp(Replaying(dir / "missing.rec"));
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read the recording"), std::string::npos) << r.err;
  fs::remove_all(dir);
}

/// A copy of the game's content with the stalker placed deep under the school's floors.
fs::path ContentWithTheStalkerUnderground(const fs::path& dir) {
  fs::copy(lanterns::test::SourceDir() + "/content", dir / "content", fs::copy_options::recursive);
  fs::path scene = dir / "content" / "scenes" / "school" / "monsters.json";
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(std::ifstream(scene));
  for (auto& o : doc["objects"])
    if (o["name"] == "Stalker") o["position"][1] = -40;
  std::ofstream(scene) << doc.dump(1);
  return dir / "content";
}

TEST(Recording, ARefereedScriptFailsOnItsViolationAndNamesTheRecording) {
  fs::path dir = TempDir("judged");
  std::ofstream(dir / "judged.txt") << "referee on\nsolo\nseconds 2\n";
  AppOptions o = Scripted(dir / "judged.txt", 3, dir / "judged.rec");
  o.contentDir = ContentWithTheStalkerUnderground(dir).string();
  Outcome r = RunApp(o);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("\"objects\":\"Stalker\",\"recording\":\"" + o.record + "\",\"rule\":\"bounds\""),
            std::string::npos)
      << r.out;
  // Its replay, refereed, sees the same.
  AppOptions replay = Replaying(o.record);
  replay.contentDir = o.contentDir;
  replay.referee = true;
  Outcome again = RunApp(replay);
  EXPECT_EQ(again.status, 1) << again.err;
  EXPECT_EQ(Hash(again.out), Hash(r.out));
  EXPECT_NE(again.out.find("\"rule\":\"bounds\""), std::string::npos) << again.out;
  // With the content as it is, the same script passes.
  o.contentDir = lanterns::test::SourceDir() + "/content";
  Outcome clean = RunApp(o);
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_NE(clean.out.find("referee: 0 violation(s)"), std::string::npos) << clean.out;
  fs::remove_all(dir);
}

}  // namespace

namespace {

/// A link whose round trip and state the test sets.
class SetLink : public net::ClientTransport {
 public:
  std::optional<int> rtt;
  net::LinkState linkState = net::LinkState::Connected;
  void Send(net::proto::Channel, std::vector<std::uint8_t>) override {}
  void Flush(double) override {}
  void Poll(double, std::vector<net::Packet>&) override {}
  net::LinkState state() const override { return linkState; }
  void Close() override { linkState = net::LinkState::Disconnected; }
  std::optional<int> RoundTripMs() const override { return rtt; }
};

// A client opens its next link before the old one is closed: the old link's last round trip
// and its close, written after the new link began, are played back on the old link.
TEST(Recording, AnOldLinksLastWordsStayWithIt) {
  fs::path dir = TempDir("links");
  const std::string file = (dir / "links.rec").string();
  long frame = 1;
  {
    RecordingWriter w(file, 1, 1, "test", false, false);
    auto oldInner = std::make_unique<SetLink>();
    SetLink* oldLink = oldInner.get();
    auto before = w.Tap(1, std::move(oldInner), &frame);
    std::vector<net::Packet> in;
    before->Poll(0, in);
    frame = 2;
    auto after = w.Tap(1, std::make_unique<SetLink>(), &frame);
    oldLink->rtt = 231;
    before->Flush(0);
    before->Close();
    after->Poll(0, in);
    w.End(3);
  }
  std::string error;
  auto rec = Recording::Load(file, error);
  ASSERT_TRUE(rec) << error;
  lanterns::Replayer replay(rec);
  auto oldLink = replay.NextLink(1);
  auto newLink = replay.NextLink(1);
  std::vector<net::Packet> in;
  for (long f = 1; f <= 2; ++f) {
    replay.BeginFrame(f);
    oldLink->Poll(0, in);
    newLink->Poll(0, in);
    oldLink->Flush(0);
    newLink->Flush(0);
  }
  oldLink->Close();
  EXPECT_EQ(oldLink->RoundTripMs(), std::optional<int>(231));
  EXPECT_EQ(newLink->RoundTripMs(), std::nullopt);
  EXPECT_EQ(newLink->state(), net::LinkState::Connected) << "the old link's close is not the new one's";
  fs::remove_all(dir);
}

}  // namespace
