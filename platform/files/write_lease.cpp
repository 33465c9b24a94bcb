#include "platform/files/write_lease.h"

#include <fcntl.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <cerrno>

namespace hord {
namespace {

// Breaks noted by descriptor number (folded; a fold that meets another descriptor only ever
// reports a break too many, which costs a retry, never a lost write).
std::array<std::atomic<unsigned>, 256> break_counts;

size_t Slot(int fd) { return static_cast<unsigned>(fd) % break_counts.size(); }

// Breaks that name no descriptor: when the queue of real-time signals is full, the kernel sends
// a plain SIGIO instead, which says only that some lease broke. It counts for every lease.
std::atomic<unsigned> unnamed_breaks;

void NoteBreak(int, siginfo_t* info, void*) {
  break_counts[Slot(info->si_fd)].fetch_add(1, std::memory_order_relaxed);
}

void NoteUnnamedBreak(int) { unnamed_breaks.fetch_add(1, std::memory_order_relaxed); }

bool Install(int number, struct sigaction& action) {
  action.sa_flags |= SA_RESTART;
  sigemptyset(&action.sa_mask);
  return ::sigaction(number, &action, nullptr) == 0;
}

// The signal the leases are told of breaks by, 0 when its handlers could not be set up (then
// no lease is asked: an unhandled break signal would end the program).
int BreakSignal() {
  static const int signal_number = [] {
    const int number = SIGRTMIN + 2;
    struct sigaction named {};
    named.sa_sigaction = NoteBreak;
    named.sa_flags = SA_SIGINFO;
    struct sigaction unnamed {};
    unnamed.sa_handler = NoteUnnamedBreak;
    return Install(SIGIO, unnamed) && Install(number, named) ? number : 0;
  }();
  return signal_number;
}

unsigned BreaksOf(int fd) {
  return break_counts[Slot(fd)].load(std::memory_order_relaxed) +
         unnamed_breaks.load(std::memory_order_relaxed);
}

}  // namespace

WriteLease::WriteLease(const FileDescriptor& fd) : fd_(fd) {
  const int signal_number = BreakSignal();
  if (signal_number == 0) {
    error_ = ENOTSUP;
    return;
  }
  if (FileResult signalled = fd_.SetLeaseSignal(signal_number); signalled.failed()) {
    error_ = signalled.error;
    return;
  }
  breaks_at_start_ = BreaksOf(fd_.get());
  FileResult leased = fd_.SetLease(F_WRLCK);
  if (leased.ok()) {
    outcome_ = Outcome::kHeld;
    held_ = true;
    return;
  }
  error_ = leased.error;
  outcome_ = error_ == EAGAIN || error_ == EBUSY ? Outcome::kOpenElsewhere : Outcome::kUnavailable;
}

WriteLease::~WriteLease() { LetGo(); }

bool WriteLease::broken() const {
  if (!held_) return broken_when_let_go_;
  // A break in progress shows as the lease type it is breaking to, even before the signal.
  FileResult lease = fd_.GetLease();
  return BreaksOf(fd_.get()) != breaks_at_start_ || lease.failed() || lease.moved != F_WRLCK;
}

bool WriteLease::LetGo() {
  if (!held_) return broken_when_let_go_;
  bool broken_before = broken();
  (void)fd_.SetLease(F_UNLCK);  // the close lets go too
  held_ = false;
  broken_when_let_go_ = broken_before || BreaksOf(fd_.get()) != breaks_at_start_;
  return broken_when_let_go_;
}

}  // namespace hord
