// Date, time of day and sleeping: the one way the programs ask the host what time it is and
// give the processor back while they wait. The clock reaches the code through the `Host`; tests
// build theirs around a FakeClock, so no test sleeps for real.
#pragma once

#include <cstdint>

namespace hord {

struct LocalTime {
  int year = 1980;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  int utc_offset_minutes = 0;  // east of UTC; for time stamps that others read
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime Now() = 0;
  // Milliseconds from a fixed moment of this run; never steps back or jumps with the time of
  // day (a DST change, an NTP step), so every wait limit is measured on it.
  virtual int64_t MonotonicMs() = 0;
  // Gives the processor back to the host for about `ms` milliseconds.
  virtual void Sleep(int32_t ms) = 0;
};

// The host's own clock: local time, and real sleeps.
class SystemClock : public Clock {
 public:
  LocalTime Now() override;
  int64_t MonotonicMs() override;
  void Sleep(int32_t ms) override;
};

// Milliseconds since midnight of the time of day, in steps of hundredths.
int32_t MsOfDay(const LocalTime& time);

// A clock that stands still until told to move; `Sleep` moves it by the time slept. `Advance`
// moves both the time of day and the monotonic count; `Set` only the time of day, as a DST
// change or an NTP step would.
class FakeClock : public Clock {
 public:
  explicit FakeClock(LocalTime start = {});
  LocalTime Now() override;
  int64_t MonotonicMs() override;
  void Sleep(int32_t ms) override;

  void Set(const LocalTime& time);
  void Advance(int64_t ms);  // crosses midnight into the next day
  // From now on each Now() first moves the clock by `ms`, as if that much time went by between
  // two looks at it: work that only reads the clock still sees time pass.
  void AdvanceOnEachRead(int64_t ms) { advance_per_read_ms_ = ms; }
  int64_t slept_ms() const { return slept_ms_; }
  int sleeps() const { return sleeps_; }

 private:
  LocalTime now_;
  int64_t ms_of_day_;  // now_ as milliseconds since midnight, finer than hundredths
  int64_t monotonic_ms_ = 0;
  int64_t slept_ms_ = 0;
  int sleeps_ = 0;
  int64_t advance_per_read_ms_ = 0;
};

}  // namespace hord
