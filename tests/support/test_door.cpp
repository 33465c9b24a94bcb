// A door of our own for the tests that run the tools beside a live one. It does what a DOS door
// under a Linux DOS emulator does to the door's files: each step opens the file, takes the
// door's lock (an open-file-description lock on the record, as the emulator makes of a DOS
// record lock, or `flock`, or none), writes with a positioned write, lets go and closes.
//
//   hord_test_door [--locks=record|flock|none] [--pause-ms=N] FILE COMMAND ...
//     rewrite N COUNT    COUNT times: record N (from 0) gets TimeBalance 1, 2, ... COUNT
//     bump NAME COUNT    COUNT times: the record that holds NAME, found anew at each step as a
//                        door finds its caller at logon, gets TimeBalance 1, 2, ... COUNT
//     append PREFIX COUNT  COUNT new callers PREFIX00001 ... at the end, one per step
//     summary COUNT      COUNT times: the first total of a summary file goes up by one
//     hold [N]           opens the file, takes the lock (record N, default 0) and keeps both
//                        until it is sent SIGTERM, SIGINT or SIGHUP
//     lease              opens the file and takes a write lease on it, as a program replacing
//                        it does; writes "broken" when another open begins to break it, and
//                        lets go once it is sent SIGTERM, SIGINT or SIGHUP
//
// It writes "ready" on standard output once its first step is done (for hold and lease: once
// it holds) and "done STEPS" at the end; exit 0, or 2 on bad arguments, 1 when a file call
// failed. Nothing waits a fixed time: a test ends a hold when it has seen what it waited for.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "bank/account_record.h"

namespace {

using hord::AccountRecord;

enum class Locks { kRecord, kFlock, kNone };

struct Door {
  Locks locks = Locks::kRecord;
  int pause_ms = 0;
  std::string file;
};

[[noreturn]] void Fail(const std::string& what) {
  std::perror(("hord_test_door: " + what).c_str());
  std::exit(1);
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// One open of the file for one step; the lock is taken as the door locks, and both go with
// the close.
class Step {
 public:
  explicit Step(const Door& door) : locks_(door.locks) {
    fd_ = ::open(door.file.c_str(), O_RDWR);
    if (fd_ < 0) Fail("open " + door.file);
  }
  Step(const Door& door, off_t start, off_t length) : Step(door) { Lock(start, length); }
  ~Step() { ::close(fd_); }

  void Lock(off_t start, off_t length) {
    if (locks_ == Locks::kFlock && ::flock(fd_, LOCK_EX) != 0) Fail("flock");
    if (locks_ == Locks::kRecord) SetRecordLock(F_WRLCK, start, length);
  }
  // The record lock only: a flock stays until the close.
  void Unlock(off_t start, off_t length) {
    if (locks_ == Locks::kRecord) SetRecordLock(F_UNLCK, start, length);
  }

  int fd() const { return fd_; }
  off_t Size() const {
    off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) Fail("seek");
    return size;
  }

 private:
  void SetRecordLock(short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    while (::fcntl(fd_, type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW, &lock) != 0) {
      if (errno != EINTR) Fail("lock");
    }
  }

  Locks locks_;
  int fd_ = -1;
};

void ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  if (::pread(fd, buffer, size, offset) != static_cast<ssize_t>(size)) Fail("read");
}

void WriteAt(int fd, const void* buffer, size_t size, off_t offset) {
  if (::pwrite(fd, buffer, size, offset) != static_cast<ssize_t>(size)) Fail("write");
}

constexpr off_t kRecordBytes = AccountRecord::kSize;

off_t RecordAt(int32_t index) { return static_cast<off_t>(index) * AccountRecord::kSize; }

void SetTimeBalance(Step& step, int32_t index, int16_t value) {
  AccountRecord record;
  ReadAt(step.fd(), record.bytes().data(), AccountRecord::kSize, RecordAt(index));
  record.SetTimeBalance(value);
  WriteAt(step.fd(), record.bytes().data(), AccountRecord::kSize, RecordAt(index));
}

void Rewrite(const Door& door, int32_t index, int16_t value) {
  Step step(door, RecordAt(index), AccountRecord::kSize);
  SetTimeBalance(step, index, value);
}

// The caller's record found as a door finds it at logon, read through the step's own open
// without a lock, then locked and rewritten.
void Bump(const Door& door, const std::string& name, int16_t value) {
  Step step(door);
  std::vector<uint8_t> bytes(static_cast<size_t>(step.Size()));
  ReadAt(step.fd(), bytes.data(), bytes.size(), 0);
  AccountRecord record;
  for (size_t index = 0; (index + 1) * AccountRecord::kSize <= bytes.size(); ++index) {
    std::copy_n(bytes.begin() + index * AccountRecord::kSize, AccountRecord::kSize,
                record.bytes().begin());
    if (record.Name() != name) continue;
    step.Lock(RecordAt(static_cast<int32_t>(index)), AccountRecord::kSize);
    SetTimeBalance(step, static_cast<int32_t>(index), value);
    return;
  }
  Fail("no caller " + name);
}

// DOS locks have 32-bit offsets and lengths; a door that locks "the whole file" locks this.
constexpr off_t kDosWholeFile = 0x7fffffff;

void Append(const Door& door, const std::string& name) {
  // The lock covers the record past the end, as the door locks the record it adds; when the
  // end moved while the lock was waited for, the new end is locked instead.
  Step step(door);
  AccountRecord record = AccountRecord::Empty();
  record.SetName(name);
  record.SetTimeBalance(1);
  const auto end_of = [&] { return step.Size() / kRecordBytes * kRecordBytes; };
  for (;;) {
    const off_t end = end_of();
    step.Lock(end, kRecordBytes);
    if (end_of() == end) {
      WriteAt(step.fd(), record.bytes().data(), kRecordBytes, end);
      return;
    }
    step.Unlock(end, kRecordBytes);
  }
}

void AddToSummary(const Door& door) {
  Step step(door, 0, kDosWholeFile);
  std::string text(static_cast<size_t>(step.Size()), '\0');
  ReadAt(step.fd(), text.data(), text.size(), 0);
  const size_t line_end = text.find("\r\n");
  if (line_end == std::string::npos) Fail("summary without lines");
  const long first = std::strtol(text.substr(0, line_end).c_str(), nullptr, 10);
  text = std::to_string(first + 1) + text.substr(line_end);
  // A DOS rewrite: the file emptied, then written anew.
  if (::ftruncate(step.fd(), 0) != 0) Fail("truncate");
  WriteAt(step.fd(), text.data(), text.size(), 0);
}

// The signals that end a hold, blocked so that they are waited for; SIGIO too, the kernel's
// notice that a lease is being broken.
sigset_t HoldSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGIO}) sigaddset(&signals, signal);
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) Fail("sigprocmask");
  return signals;
}

// The next of `signals` to come.
int NextSignal(const sigset_t& signals) {
  for (;;) {
    const int signal = sigwaitinfo(&signals, nullptr);
    if (signal > 0) return signal;
    if (errno != EINTR) Fail("sigwaitinfo");
  }
}

void Hold(const Door& door, int32_t index) {
  const sigset_t signals = HoldSignals();
  Step step(door, RecordAt(index), AccountRecord::kSize);
  Say("ready");
  while (NextSignal(signals) == SIGIO) {
  }
  Say("done 1");
}

void Lease(const Door& door) {
  const sigset_t signals = HoldSignals();
  Step step(door);
  if (::fcntl(step.fd(), F_SETLEASE, F_WRLCK) != 0) Fail("lease");
  Say("ready");
  while (NextSignal(signals) == SIGIO) Say("broken");
  if (::fcntl(step.fd(), F_SETLEASE, F_UNLCK) != 0) Fail("let go of the lease");
  Say("done 1");
}

int Number(const std::string& text) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 1'000'000) {
    std::fprintf(stderr, "hord_test_door: not a number: %s\n", text.c_str());
    std::exit(2);
  }
  return static_cast<int>(value);
}

// Runs `step` for each of `count` steps, pausing between them.
template <typename StepWork>
void Repeat(const Door& door, int count, StepWork step) {
  for (int i = 1; i <= count; ++i) {
    step(i);
    if (i == 1) Say("ready");
    if (door.pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(door.pause_ms));
  }
  Say("done " + std::to_string(count));
}

int Usage() {
  std::fputs(
      "usage: hord_test_door [--locks=record|flock|none] [--pause-ms=N] FILE COMMAND ...\n"
      "  rewrite N COUNT | bump NAME COUNT | append PREFIX COUNT | summary COUNT |\n"
      "  hold [N] | lease\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  Door door;
  while (!args.empty() && args.front().starts_with("--")) {
    const std::string option = args.front();
    args.erase(args.begin());
    if (option == "--locks=record") {
      door.locks = Locks::kRecord;
    } else if (option == "--locks=flock") {
      door.locks = Locks::kFlock;
    } else if (option == "--locks=none") {
      door.locks = Locks::kNone;
    } else if (option.starts_with("--pause-ms=")) {
      door.pause_ms = Number(option.substr(11));
    } else {
      return Usage();
    }
  }
  if (args.size() < 2) return Usage();
  door.file = args[0];
  const std::string command = args[1];
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (command == "rewrite" && rest.size() == 2) {
    const int index = Number(rest[0]);
    Repeat(door, Number(rest[1]), [&](int i) { Rewrite(door, index, int16_t(i)); });
  } else if (command == "bump" && rest.size() == 2) {
    Repeat(door, Number(rest[1]), [&](int i) { Bump(door, rest[0], int16_t(i)); });
  } else if (command == "append" && rest.size() == 2) {
    Repeat(door, Number(rest[1]), [&](int i) {
      char number[16];
      std::snprintf(number, sizeof number, "%05d", i);
      Append(door, rest[0] + number);
    });
  } else if (command == "summary" && rest.size() == 1) {
    Repeat(door, Number(rest[0]), [&](int) { AddToSummary(door); });
  } else if (command == "hold" && rest.size() <= 1) {
    Hold(door, rest.empty() ? 0 : Number(rest[0]));
  } else if (command == "lease" && rest.empty()) {
    Lease(door);
  } else {
    return Usage();
  }
  return 0;
}
