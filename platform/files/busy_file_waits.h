// Opens that meet a file another program is replacing just now wait for it, within a limit,
// instead of failing.
//
// A program that holds a write lease on a file (HordSort while it swaps the data bank, a
// replacing save, a door's own tool) has the file to itself: an open without blocking is
// refused with EWOULDBLOCK while the kernel asks the holder to let go, which ours do at once
// and others within the kernel's lease-break time. That refusal is a busy file, not a fault:
// this wrapper of the file system tries the open again in short sleeps on the clock until it
// succeeds or the limit has gone by on the monotonic clock, and says once, when the wait
// begins, what it waits for. An open still refused at the end answers EWOULDBLOCK, which
// `IsBusyOpen` tells apart.
//
// Only opens wait: everything else is passed on as it is. Opens that may block on their own
// (no O_NONBLOCK) block in the kernel for the lease instead, so every open of a door file asks
// not to block (see open_checks.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files/file_system.h"
#include "platform/files/open_holders.h"

namespace hord {

// How long an open waits for a busy file unless a program says otherwise.
inline constexpr int32_t kBusyFileWaitMs = 60'000;
// The sleep between two tries.
inline constexpr int32_t kBusyFileStepMs = 50;

// True when an open was refused because another program holds a lease on the file.
inline bool IsBusyOpen(const FileResult& opened) { return opened.error == EWOULDBLOCK; }

class BusyFileWaits : public FileSystemWrapper {
 public:
  // Told the line that says what a wait is for (see `BusyFileWaitLine`), once per wait, as it
  // begins; the lease's holder is named where /proc/locks shows it.
  using Notice = std::function<void(const std::string& line)>;

  BusyFileWaits(FileSystem& target, Clock& clock) : FileSystemWrapper(target), clock_(&clock) {}

  // The longest wait of one open (0: none), and where its line goes (none: nowhere).
  void SetWait(int32_t limit_ms, Notice notice) {
    limit_ms_ = limit_ms;
    notice_ = std::move(notice);
  }
  // Sleeps go to this clock from now on (a screen's, which shows the screen first).
  void SetClock(Clock& clock) { clock_ = &clock; }
  int32_t limit_ms() const { return limit_ms_; }

  FileResult OpenDescriptor(const std::string& path, int flags, mode_t mode, int& fd) override;

 private:
  Clock* clock_;
  int32_t limit_ms_ = kBusyFileWaitMs;
  Notice notice_;
};

// "Waiting up to 60 seconds for HORD.DAT: process 812 (dosemu) is replacing it just now.", or
// "another program" where /proc/locks names nobody.
std::string BusyFileWaitLine(const std::string& shown, int32_t limit_ms,
                             const std::vector<OpenHolder>& holders);

// The end of an open that failed: a file still busy after the wait is `FileInUse` (a screen
// shows it on its status line and keeps what was being edited), anything else the numbered
// run-time error of its code.
[[noreturn]] void RaiseFailedOpen(const FileResult& opened, const std::string& shown);

}  // namespace hord
