// The wait for the door on the host's clock: told once per obstacle, with the time left; ended
// when /WAIT is up, across midnight too; /WAIT:0 ends at the first obstacle.
#include "sort/door_wait.h"

#include <gtest/gtest.h>

#include "platform/refusal.h"
#include "tests/support/test_host.h"

namespace hord {
namespace {

using testing::TestHost;

BankObstacle Open(pid_t pid) {
  BankObstacle obstacle;
  obstacle.kind = BankObstacle::Kind::kOpen;
  obstacle.holders = {{pid, "dosemu"}};
  return obstacle;
}

BankObstacle Flocked() {
  BankObstacle obstacle;
  obstacle.kind = BankObstacle::Kind::kFlock;
  return obstacle;
}

// Pauses for `obstacle` until the wait gives up; the refusal's text.
std::string PauseUntilItEnds(DoorWait& wait, const BankObstacle& obstacle) {
  for (int pause = 0; pause < 100'000; ++pause) {
    try {
      wait.Pause(obstacle);
    } catch (const Refusal& refusal) {
      return refusal.what();
    }
  }
  return "never ended";
}

TEST(DoorWaitTest, SaysWhatItWaitsForOnceAndEndsWhenTheTimeIsUp) {
  TestHost test;
  DoorWait wait(test.host, "HORD.DAT", 2);
  for (int i = 0; i < 12; ++i) wait.Pause(Open(812));
  for (int i = 0; i < 6; ++i) wait.Pause(Flocked());
  const std::string ended = PauseUntilItEnds(wait, Flocked());
  EXPECT_EQ(test.lines.Lines(),
            (std::vector<std::string>{
                "Waiting up to 2 seconds for HORD.DAT: it is open in process 812 (dosemu).",
                "Waiting up to 1 second for HORD.DAT: another program holds it locked (flock)."}));
  EXPECT_NE(ended.find("The door (or another program) kept HORD.DAT busy for 2 seconds: another "
                       "program holds it locked (flock). Nothing was changed."),
            std::string::npos)
      << ended;
  EXPECT_EQ(test.clock.slept_ms(), 2000);
}

TEST(DoorWaitTest, AWaitAcrossMidnightEndsOnTime) {
  TestHost test(LocalTime{1991, 1, 7, 23, 59, 59, 50});
  DoorWait wait(test.host, "HORD.DAT", 3);
  PauseUntilItEnds(wait, Open(812));
  EXPECT_EQ(test.clock.slept_ms(), 3000);
}

// A DST change or an NTP step of the time of day neither ends the wait nor stretches it.
TEST(DoorWaitTest, AStepOfTheTimeOfDayNeitherEndsNorStretchesTheWait) {
  for (int hours : {+1, -1}) {
    TestHost test(LocalTime{1991, 1, 7, 2, 30, 0, 0});
    DoorWait wait(test.host, "HORD.DAT", 3);
    wait.Pause(Flocked());
    test.clock.Set(LocalTime{1991, 1, 7, 2 + hours, 30, 0, 0});
    PauseUntilItEnds(wait, Flocked());
    EXPECT_EQ(test.clock.slept_ms(), 3000) << hours;
  }
}

// The time each try takes counts too: a slow try does not stretch the wait.
TEST(DoorWaitTest, TimeSpentTryingCountsAgainstTheWait) {
  TestHost test;
  test.clock.AdvanceOnEachRead(400);
  DoorWait wait(test.host, "HORD.DAT", 2);
  PauseUntilItEnds(wait, Flocked());
  EXPECT_LT(test.clock.slept_ms(), 1000);
}

TEST(DoorWaitTest, NoWaitEndsAtTheFirstObstacleWithoutSleeping) {
  TestHost test;
  DoorWait wait(test.host, "HORD.DAT", 0);
  const std::string ended = PauseUntilItEnds(wait, Open(812));
  EXPECT_NE(ended.find("keeps HORD.DAT busy: it is open in process 812 (dosemu). /WAIT:0 does "
                       "not wait. Nothing was changed."),
            std::string::npos)
      << ended;
  EXPECT_EQ(test.clock.slept_ms(), 0);
  EXPECT_TRUE(test.lines.text.empty());
}

}  // namespace
}  // namespace hord
