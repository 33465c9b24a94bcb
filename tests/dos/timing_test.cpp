#include "dos/timing.h"

#include <gtest/gtest.h>

#include "dos/wait_within.h"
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

// The limit is time gone by since the first try failed, the tries' own time included, not the
// time slept alone.
TEST_F(TimingTest, RetryWithinEndsWhenItsTimeIsUpCountingTheTries) {
  struct Case {
    int64_t each_try_ms;
    int32_t limit_ms;
    int tries;
  };
  constexpr int32_t kStep = kBusyRetryStepMs;
  for (const Case& c : {Case{0, 5 * kStep, 6}, Case{0, 0, 1}, Case{kStep, 4 * kStep, 3},
                        Case{4 * kStep, kStep, 2}}) {
    FakeClock clock;
    int tries = 0;
    EXPECT_FALSE(RetryWithin(clock, c.limit_ms, [&] {
      ++tries;
      clock.Advance(c.each_try_ms);
      return false;
    }));
    EXPECT_EQ(tries, c.tries) << c.each_try_ms << " " << c.limit_ms;
  }
  FakeClock clock;
  int tries = 0;
  EXPECT_TRUE(RetryWithin(clock, 1000, [&] { return ++tries == 3; }));
  EXPECT_EQ(clock.slept_ms(), 2 * kBusyRetryStepMs);
}

// A DST change or an NTP step of the time of day during the wait neither ends it nor
// stretches it: the limit is counted on the monotonic clock.
TEST_F(TimingTest, RetryWithinIgnoresAStepOfTheTimeOfDay) {
  for (int hours : {+1, -1, +12}) {
    FakeClock clock(LocalTime{1991, 1, 7, 2, 30, 0, 0});
    int tries = 0;
    EXPECT_FALSE(RetryWithin(clock, 10 * kBusyRetryStepMs, [&] {
      if (++tries == 2) clock.Set(LocalTime{1991, 1, 7, 2 + hours, 30, 0, 0});
      return false;
    }));
    EXPECT_EQ(clock.slept_ms(), 10 * kBusyRetryStepMs) << hours;
  }
}

}  // namespace
}  // namespace hord
