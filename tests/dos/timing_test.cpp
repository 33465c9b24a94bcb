/*
 * Tests dates, the millisecond clock and waiting on a fake clock, whose recorded sleeps replace
 * real delays.
 */
#include "dos/timing.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace hord {
namespace {

class TimingTest : public ::testing::Test {
 protected:
  FakeClock clock_{LocalTime{1991, 1, 7, 12, 0, 0, 0}};
};

TEST_F(TimingTest, TodayAndClock) {
  EXPECT_EQ(TodayMDY(clock_), "01-07-91");
  clock_.Set(LocalTime{2005, 12, 31, 1, 2, 3, 45});
  EXPECT_EQ(TodayMDY(clock_), "12-31-05");
  // The last LocalTime field is in hundredths, so 45 adds 450 ms.
  EXPECT_EQ(MsClock(clock_), 3'600'000 + 2 * 60'000 + 3'000 + 450);
}

TEST_F(TimingTest, WaitLastsPastTheTargetAndSleepsInsteadOfSpinning) {
  WaitMs(clock_, 3000);
  EXPECT_GT(clock_.slept_ms(), 3000);
  EXPECT_LE(clock_.slept_ms(), 3020);
  EXPECT_LE(clock_.sleeps(), 301);
}

TEST_F(TimingTest, ZeroWaitStillGivesUpASlice) {
  WaitMs(clock_, 0);
  EXPECT_GE(clock_.sleeps(), 1);
}

// The millisecond clock restarts at midnight, so a target of 86,399,000 + 3,000 would never be
// reached; the wait ends after 1,000 ms instead.
TEST_F(TimingTest, MidnightEndsTheWait) {
  clock_.Set(LocalTime{1991, 1, 7, 23, 59, 59, 0});
  WaitMs(clock_, 3000);
  EXPECT_EQ(clock_.slept_ms(), 1000);
  LocalTime now = clock_.Now();
  EXPECT_EQ(now.day, 8);
  EXPECT_EQ(now.hour * 3600 + now.minute * 60 + now.second, 0);
}

}  // namespace
}  // namespace hord
