// The display server's event times on the local clock: the offset is the smallest difference
// seen, times never come out later than now, and both clocks may wrap at 2^32 ms.
#include "Plon/platform/sdl/ServerClock.h"

#include <gtest/gtest.h>

namespace {

TEST(ServerClock, SmallestDifferenceSeenIsTheOffset) {
  ServerClock clock;
  EXPECT_FALSE(clock.IsKnown());
  clock.Observe(1000, 5030);  // handled 30 ms late: offset at most 4030
  EXPECT_TRUE(clock.IsKnown());
  EXPECT_EQ(clock.ToLocal(1500, 9000), 5530u);
  clock.Observe(2000, 6010);  // handled sooner: 4010
  clock.Observe(3000, 8000);  // in a slow frame, 1 s late: changes nothing
  EXPECT_EQ(clock.ToLocal(2500, 9000), 6510u);
  EXPECT_EQ(clock.ToLocal(3000, 9000), 7010u);
}

TEST(ServerClock, NeverLaterThanNow) {
  ServerClock clock;
  clock.Observe(1000, 5000);
  EXPECT_EQ(clock.ToLocal(1200, 5100), 5100u);  // the local clock read before the server's
  EXPECT_EQ(clock.ToLocal(1100, 5100), 5100u);
  EXPECT_EQ(clock.ToLocal(1099, 5100), 5099u);
}

// Server time wraps after 49.7 days of the server's uptime, SDL's ticks after 49.7 days of the
// program's; the offset is taken and compared across either wrap.
TEST(ServerClock, TimesWrapAround) {
  const struct {
    uint32_t server, local;  // one moment on both clocks
  } cases[] = {
      {0xfffffe00u, 1000},         // the server's clock wraps 512 ms later
      {1000, 0xfffffe00u},         // ours does
      {0xffffff00u, 0xfffffff0u},  // both
  };
  for (const auto& c : cases) {
    ServerClock clock;
    clock.Observe(c.server, c.local + 40);
    clock.Observe(c.server + 100, c.local + 100);  // 0 ms late, across a wrap or not
    clock.Observe(c.server + 200, c.local + 260);
    EXPECT_EQ(clock.ToLocal(c.server + 700, c.local + 800), c.local + 700) << c.server;
    EXPECT_EQ(clock.ToLocal(c.server - 50, c.local + 800), c.local - 50) << c.server;
    EXPECT_EQ(clock.ToLocal(c.server + 900, c.local + 800), c.local + 800) << c.server;
  }
}

}  // namespace
