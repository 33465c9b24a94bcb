/*
 * Reads the host's clocks for real runs and plays them for tests. SystemClock asks the host anew
 * on each call, while FakeClock holds the date and time as fields and the same time of day as a
 * millisecond count. Advance moves the count first and rebuilds the fields from it, so the two
 * stay in step; Set restarts the count from the fields.
 */
#include "platform/clock.h"

#include <ctime>
#include <thread>

namespace hord {
namespace {

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

constexpr int64_t kMsPerDay = 24LL * 3600 * 1000;

}  // namespace

LocalTime SystemClock::Now() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000),
                   static_cast<int>(local.tm_gmtoff / 60)};
}

int64_t SystemClock::MonotonicMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

void SystemClock::Sleep(int32_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int32_t MsOfDay(const LocalTime& time) {
  return time.hour * 3'600'000 + time.minute * 60'000 + time.second * 1000 + time.hundredths * 10;
}

FakeClock::FakeClock(LocalTime start) { Set(start); }

LocalTime FakeClock::Now() {
  // Moving before the answer lets a loop that only polls the clock reach its limit.
  if (advance_per_read_ms_ > 0) Advance(advance_per_read_ms_);
  return now_;
}

int64_t FakeClock::MonotonicMs() {
  if (advance_per_read_ms_ > 0) Advance(advance_per_read_ms_);
  return monotonic_ms_;
}

void FakeClock::Sleep(int32_t ms) {
  ++sleeps_;
  if (ms > 0) {
    slept_ms_ += ms;
    Advance(ms);
  }
}

void FakeClock::Set(const LocalTime& time) {
  now_ = time;
  ms_of_day_ = MsOfDay(time);
}

void FakeClock::Advance(int64_t ms) {
  monotonic_ms_ += ms;
  ms_of_day_ += ms;
  // A loop, since one call may pass several midnights: 48 hours from 10:00 on 28 February 2023
  // take two turns, to 1 March and then 2 March, still at 10:00.
  while (ms_of_day_ >= kMsPerDay) {
    ms_of_day_ -= kMsPerDay;
    if (++now_.day > DaysInMonth(now_.year, now_.month)) {
      now_.day = 1;
      if (++now_.month > 12) {
        now_.month = 1;
        ++now_.year;
      }
    }
  }
  // What is finer than a hundredth stays in ms_of_day_, so three advances of 4 ms from midnight
  // show as one hundredth.
  now_.hour = static_cast<int>(ms_of_day_ / 3'600'000);
  now_.minute = static_cast<int>(ms_of_day_ / 60'000 % 60);
  now_.second = static_cast<int>(ms_of_day_ / 1000 % 60);
  now_.hundredths = static_cast<int>(ms_of_day_ / 10 % 100);
}

}  // namespace hord
