// The server's caps on what players write for others to read: an over-long nickname is refused
// with its reason and the old name stays; a name within the cap reaches the room.
#include "tests/net/net_fixture.h"

namespace nettest {
namespace {

TEST(NicknameCap, AnOverlongNameIsRefusedAndTheOldOneStays) {
  server::ServerOptions o;
  o.maxNickBytes = 16;
  NetRoom r(2, Mode::InProcess, o);
  r.rc(0).SetNickName("Anna");
  r.ConnectAll();
  r.Create(0, "N");
  r.Join(1, "N");
  r.rc(0).SetNickName(std::string(17, 'x'));
  r.h.Frames(4);
  EXPECT_EQ(r.rc(1).FindPlayer(1)->nickName, "Anna");
  EXPECT_TRUE(r.w(0).log().Contains(engine::LogLevel::Warning, "nickname longer than 16 bytes"));
  r.rc(0).SetNickName(std::string(16, 'y'));
  ASSERT_TRUE(r.Until([&] { return r.rc(1).FindPlayer(1)->nickName == std::string(16, 'y'); }));
}

}  // namespace
}  // namespace nettest
