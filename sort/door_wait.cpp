/*
 * Limits how long a run waits for the bank and tells the operator what it waits for. `Pause` is
 * meant for a polling loop: it calls `Check`, which throws once the time is up, then writes a line
 * if the obstacle is new and sleeps one step. All obstacles share one time limit.
 */
#include "sort/door_wait.h"

#include <utility>

#include "platform/clock.h"
#include "platform/refusal.h"

namespace hord {
namespace {

std::string Seconds(int32_t seconds) {
  return std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

}  // namespace

DoorWait::DoorWait(Host& host, std::string bank_shown, int32_t seconds)
    : host_(host), bank_shown_(std::move(bank_shown)), seconds_(seconds) {}

int64_t DoorWait::ElapsedMs() { return host_.clock().MonotonicMs() - started_ms_; }

int64_t DoorWait::Check(const BankObstacle& obstacle) {
  const std::string what = DescribeObstacle(obstacle);
  if (seconds_ == 0) {
    throw Refusal("The door (or another program) keeps " + bank_shown_ + " busy: " + what +
                  ". /WAIT:0 does not wait. Nothing was changed.");
  }
  // Time counts from the first obstacle met, not from construction, and a later obstacle does not
  // start it again.
  if (!started_) {
    started_ = true;
    started_ms_ = host_.clock().MonotonicMs();
  }
  const int64_t left_ms = int64_t{seconds_} * 1000 - ElapsedMs();
  if (left_ms <= 0) {
    throw Refusal("The door (or another program) kept " + bank_shown_ + " busy for " +
                  Seconds(seconds_) + ": " + what + ". Nothing was changed.");
  }
  return left_ms;
}

void DoorWait::Pause(const BankObstacle& obstacle) {
  const int64_t left_ms = Check(obstacle);
  // The same obstacle, held by the same processes, is told once.
  if (obstacle != last_told_) {
    // Rounded up, so 59001 ms left is told as 60 seconds and 1 ms as 1 second, not 0.
    const auto left_seconds = static_cast<int32_t>((left_ms + 999) / 1000);
    host_.out().Write("Waiting up to " + Seconds(left_seconds) + " for " + bank_shown_ + ": " +
                      DescribeObstacle(obstacle) + ".\r\n");
    last_told_ = obstacle;
  }
  // The sleep is not cut to the time left, so the wait can run over by up to one step.
  host_.clock().Sleep(kStepMs);
}

}  // namespace hord
