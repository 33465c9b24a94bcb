#include "dos/timing.h"

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace hord {
namespace {

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override { ForgetMultitaskerForTesting(); }
  FakeClock clock_{LocalTime{1991, 1, 7, 12, 0, 0, 0}};
  ScopedClockOverride use_{clock_};
};

TEST_F(TimingTest, TodayAndClock) {
  EXPECT_EQ(TodayMDY(), "01-07-91");
  clock_.Set(LocalTime{2005, 12, 31, 1, 2, 3, 45});
  EXPECT_EQ(TodayMDY(), "12-31-05");
  EXPECT_EQ(MsClock(), 3'600'000 + 2 * 60'000 + 3'000 + 450);
}

TEST_F(TimingTest, WaitLastsPastTheTargetAndSleepsInsteadOfSpinning) {
  WaitMs(3000);
  EXPECT_GT(clock_.slept_ms(), 3000);
  EXPECT_LE(clock_.slept_ms(), 3020);
  EXPECT_LE(clock_.sleeps(), 301);
}

TEST_F(TimingTest, ZeroWaitStillGivesUpASlice) {
  WaitMs(0);
  EXPECT_GE(clock_.sleeps(), 1);
}

TEST_F(TimingTest, MidnightEndsTheWait) {
  clock_.Set(LocalTime{1991, 1, 7, 23, 59, 59, 0});
  WaitMs(3000);
  EXPECT_LE(clock_.slept_ms(), 1010);
  EXPECT_EQ(clock_.Now().hour, 0);
}

TEST_F(TimingTest, MultitaskerIsDetectedOnceLazily) {
  EXPECT_EQ(MultitaskerState(), Multitasker::kNotDetected);
  TodayMDY();
  EXPECT_EQ(MultitaskerState(), Multitasker::kNotDetected);
  WaitMs(5);
  EXPECT_EQ(MultitaskerState(), Multitasker::kNone);
}

}  // namespace
}  // namespace hord
