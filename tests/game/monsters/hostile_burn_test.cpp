// Any player may shock the slime ("Burn" is open to all, as its killer is any player); a
// flood of shocks runs one shock at a time on every client, not one coroutine per call.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "net/network_view.h"
#include "tests/game/monsters/monster_room.h"

namespace {

using ShockFlood = gametest::MonstersInLevel;

TEST_F(ShockFlood, ManyShocksFromAGuestRunOneShockAtATimeOnTheHost) {
  engine::World& host = r.w(0);
  net::NetworkView* slime = Slime(1)->GetComponent<net::NetworkView>();
  r.Seconds(3.5f);  // the level's own start-up sequences (props settling) are over
  const std::size_t before = host.coroutines().RunningCount();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 100; ++i) {
      slime->RPC("Burn", net::RemoteTarget::Others);
      if (i % 10 == 9) r.h.Frames(1);
    }
    r.h.Frames(3);
    EXPECT_LE(host.coroutines().RunningCount(), before + 1);
    EXPECT_GE(host.coroutines().RunningCount(), before + 1) << "the shock runs";
    r.Seconds(3.5f);  // over: the next flood shocks again
    EXPECT_LE(host.coroutines().RunningCount(), before);
  }
}

}  // namespace
