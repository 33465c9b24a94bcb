/*
 * Checks that the fake clock carries correctly into the next day, month and year, and that MsOfDay
 * counts from midnight.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

TEST(FakeClockTest, SleepingMovesTimeAcrossMidnightAndMonthEnds) {
  FakeClock clock(LocalTime{2024, 2, 28, 23, 59, 59, 50});
  // 50 hundredths and 600 ms make 110: one second is carried and 10 hundredths remain.
  clock.Sleep(600);
  LocalTime now = clock.Now();
  EXPECT_EQ(now.month, 2);
  EXPECT_EQ(now.day, 29);  // a leap year
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.second, 0);
  EXPECT_EQ(now.hundredths, 10);
  clock.Set(LocalTime{1999, 12, 31, 23, 59, 59, 99});
  clock.Advance(10);
  EXPECT_EQ(clock.Now().year, 2000);
  EXPECT_EQ(clock.Now().month, 1);
  // Still 600, because Advance moves the time without counting as sleep.
  EXPECT_EQ(clock.slept_ms(), 600);
}

TEST(FakeClockTest, ReadingCanMoveTheClock) {
  FakeClock clock(LocalTime{1991, 1, 7, 12, 0, 0, 0});
  EXPECT_EQ(MsOfDay(clock.Now()), MsOfDay(clock.Now()));
  clock.AdvanceOnEachRead(40);
  const int32_t first = MsOfDay(clock.Now());
  EXPECT_EQ(MsOfDay(clock.Now()) - first, 40);
  EXPECT_EQ(clock.slept_ms(), 0);
}

TEST(FakeClockTest, MillisecondsOfTheDayCountHundredths) {
  EXPECT_EQ(MsOfDay(LocalTime{2005, 12, 31, 1, 2, 3, 45}), 3'600'000 + 2 * 60'000 + 3'000 + 450);
  // The last moment of a day is 10 ms short of 86,400,000, as hundredths are the finest step.
  EXPECT_EQ(MsOfDay(LocalTime{2005, 12, 31, 23, 59, 59, 99}), 86'399'990);
}

}  // namespace
}  // namespace hord
