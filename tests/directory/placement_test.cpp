// Room servers of one in-process directory, driven message by message: an entry host that
// holds no rooms places each on a server that does, and a player sent to a room there may
// arrive before the room's maker.
#include <map>

#include <gtest/gtest.h>

#include "net/protocol/codec.h"
#include "server/memory_directory.h"
#include "server/room_server.h"

namespace {

using namespace server;
namespace proto = net::proto;

// One room server and what each of its clients was sent.
struct Wired {
  Wired(std::shared_ptr<Directory> directory, const std::string& id, bool holdsRooms) {
    DirectoryServer self;
    self.id = self.address = id;
    self.holdsRooms = holdsRooms;
    logic.UseDirectory(std::move(directory), self);
  }
  void Send(ClientId id, const proto::Message& m) {
    std::vector<std::uint8_t> bytes;
    proto::BeginPacket(bytes);
    proto::Encode(m, bytes);
    logic.OnPacket(id, bytes.data(), bytes.size(), now);
  }
  void Hello(ClientId id) {
    ASSERT_TRUE(logic.OnConnect(id, now));
    Send(id, proto::Hello{proto::kProtocolVersion, "eu", "user" + std::to_string(id), "p", "b1", {}, {}});
  }
  void Pump(double at) {
    now = at;
    logic.Tick(now);
    logic.Flush([&](ClientId id, proto::Channel, std::vector<std::uint8_t>&& bytes) {
      for (auto& m : proto::DecodePacket(bytes.data(), bytes.size()).messages) inbox[id].push_back(std::move(m));
    });
  }
  template <class T> const T* Last(ClientId id) {
    for (auto it = inbox[id].rbegin(); it != inbox[id].rend(); ++it)
      if (auto* m = std::get_if<T>(&*it)) return m;
    return nullptr;
  }
  RoomServer logic;
  double now = 0;
  std::map<ClientId, std::vector<proto::Message>> inbox;
};

class PlacementTest : public testing::Test {
 protected:
  std::shared_ptr<MemoryDirectory> directory = std::make_shared<MemoryDirectory>();
  Wired entry{directory, "entry", false}, holder{directory, "holder", true};
  void SetUp() override {
    entry.Pump(0);
    holder.Pump(0);
  }
  // Client 1 asks the entry for room "7"; client 2 asks to join it: both are sent to the holder.
  proto::Redirect MakerAndJoinerSentOn(proto::Redirect& joiner) {
    entry.Hello(1);
    entry.Send(1, proto::CreateRoom{"7", {4, true, true, 0}});
    entry.Hello(2);
    entry.Send(2, proto::JoinRoom{"7", ""});
    entry.Pump(0.1);
    const proto::Redirect* maker = entry.Last<proto::Redirect>(1);
    const proto::Redirect* join = entry.Last<proto::Redirect>(2);
    EXPECT_TRUE(maker && join);
    if (!maker || !join) return {};
    EXPECT_EQ(maker->address, "holder");
    EXPECT_TRUE(maker->create);
    EXPECT_EQ(join->address, "holder");
    EXPECT_FALSE(join->token.empty()) << "a seat is held for the joiner";
    joiner = *join;
    return *maker;
  }
};

TEST_F(PlacementTest, AJoinerWhoArrivesBeforeTheRoomsMakerWaitsForItInsteadOfBeingRefused) {
  proto::Redirect joiner, maker = MakerAndJoinerSentOn(joiner);
  holder.Hello(20);
  holder.Send(20, proto::JoinRoom{joiner.room, joiner.token});
  holder.Pump(0.2);
  EXPECT_EQ(holder.Last<proto::OpFailed>(20), nullptr) << holder.Last<proto::OpFailed>(20)->message;
  EXPECT_EQ(holder.Last<proto::JoinedRoom>(20), nullptr);
  holder.Hello(10);
  holder.Send(10, proto::CreateRoom{maker.room, maker.options});
  holder.Pump(0.3);
  ASSERT_NE(holder.Last<proto::JoinedRoom>(10), nullptr);
  const proto::JoinedRoom* joined = holder.Last<proto::JoinedRoom>(20);
  ASSERT_NE(joined, nullptr) << "the waiting join goes on once the room is made";
  EXPECT_EQ(joined->name, "7");
  EXPECT_EQ(joined->players.size(), 2u);
}

TEST_F(PlacementTest, AJoinWaitsNoLongerThanItsSeatIsHeldAndAnEntryWithNoServerToPlaceOnSaysSo) {
  proto::Redirect joiner;
  MakerAndJoinerSentOn(joiner);
  holder.Hello(20);
  holder.Send(20, proto::JoinRoom{joiner.room, joiner.token});
  holder.Pump(1);
  EXPECT_EQ(holder.Last<proto::OpFailed>(20), nullptr);
  // The maker never comes: once the seat would no longer be held, the join is refused.
  holder.Pump(kSeatHoldSeconds + 0.5);
  const proto::OpFailed* refused = holder.Last<proto::OpFailed>(20);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->code, proto::kGameNotFound);

  // With the holder gone, an entry host has nowhere to put a new room.
  Wired lone{std::make_shared<MemoryDirectory>(), "lone entry", false};
  lone.Pump(0);
  lone.Hello(1);
  lone.Send(1, proto::CreateRoom{"8", {4, true, true, 0}});
  lone.Pump(0.1);
  const proto::OpFailed* none = lone.Last<proto::OpFailed>(1);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->code, proto::kUnavailable);
  EXPECT_NE(none->message.find("no server can take a new room"), std::string::npos) << none->message;
}

}  // namespace
