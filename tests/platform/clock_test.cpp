/*
 * Checks how a fake clock moves time of day and the monotonic count apart: sleeping and advancing
 * carry both forward, while setting replaces the time of day alone. A step can also be added to
 * each read. The real clock is asked only not to run backwards, since the length of a real sleep
 * is not exact.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

TEST(FakeClockTest, SleepingMovesTimeAcrossMidnightAndMonthEnds) {
  FakeClock clock(LocalTime{2024, 2, 28, 23, 59, 59, 50});
  // 23:59:59.50 plus 600 ms is 00:00:00.10 on the next day, hence 10 hundredths.
  clock.Sleep(600);
  LocalTime now = clock.Now();
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 29);  // a leap year
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.second, 0);
  EXPECT_EQ(now.hundredths, 10);
  clock.Set(LocalTime{1999, 12, 31, 23, 59, 59, 99});
  // 10 ms is one hundredth, just enough to roll .99 into the new year. It leaves slept_ms at the
  // 600 slept above.
  clock.Advance(10);
  EXPECT_EQ(clock.Now().year, 2000);
  EXPECT_EQ(clock.Now().month, 1);
  EXPECT_EQ(clock.slept_ms(), 600);
}

TEST(FakeClockTest, ReadingCanMoveTheClock) {
  FakeClock clock(LocalTime{1991, 1, 7, 12, 0, 0, 0});
  EXPECT_EQ(MsOfDay(clock.Now()), MsOfDay(clock.Now()));
  clock.AdvanceOnEachRead(40);
  // The read is kept in a variable because each further read moves the clock again.
  const int32_t first = MsOfDay(clock.Now());
  EXPECT_EQ(MsOfDay(clock.Now()) - first, 40);
  EXPECT_EQ(clock.slept_ms(), 0);
}

// Wait limits are measured on the monotonic count: a step of the time of day must not move it.
TEST(FakeClockTest, TheMonotonicCountMovesWithTimeGoneByAndNotWithTheTimeOfDaySet) {
  FakeClock clock(LocalTime{1991, 1, 7, 23, 59, 0, 0});
  const int64_t start = clock.MonotonicMs();
  clock.Sleep(250);
  clock.Advance(60'000);                         // past midnight
  clock.Set(LocalTime{1991, 1, 7, 3, 0, 0, 0});  // the time of day set back
  // 250 slept plus 60'000 advanced; the set back to 3:00 adds nothing.
  EXPECT_EQ(clock.MonotonicMs() - start, 60'250);
  clock.AdvanceOnEachRead(40);
  const int64_t read = clock.MonotonicMs();
  EXPECT_EQ(clock.MonotonicMs() - read, 40);
}

TEST(SystemClockTest, TheMonotonicCountNeverGoesBack) {
  SystemClock clock;
  const int64_t first = clock.MonotonicMs();
  clock.Sleep(1);
  EXPECT_GE(clock.MonotonicMs(), first);
}

TEST(FakeClockTest, MillisecondsOfTheDayCountHundredths) {
  EXPECT_EQ(MsOfDay(LocalTime{2005, 12, 31, 1, 2, 3, 45}), 3'600'000 + 2 * 60'000 + 3'000 + 450);
  EXPECT_EQ(MsOfDay(LocalTime{2005, 12, 31, 23, 59, 59, 99}), 86'399'990);
}

}  // namespace
}  // namespace hord
