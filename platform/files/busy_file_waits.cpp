/*
 * Retries opens refused for a lease, and words both the notice of the wait and the error at its
 * end. OpenDescriptor hands back the last answer, whether opened, failed or still busy, and
 * RaiseFailedOpen turns a failed one into the matching exception.
 */
#include "platform/files/busy_file_waits.h"

#include "platform/files/file_name.h"
#include "platform/files/open_holders.h"
#include "platform/refusal.h"
#include "platform/runtime_error.h"

namespace hord {

std::string BusyFileWaitLine(const std::string& shown, int32_t limit_ms,
                             const std::vector<OpenHolder>& holders) {
  // Rounded up, so that a short limit never reads as 0 seconds: 1500 ms is shown as 2.
  const int32_t seconds = (limit_ms + 999) / 1000;
  return "Waiting up to " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
         " for " + shown + ": " + (holders.empty() ? "another program" : ProcessList(holders)) +
         " is replacing it just now.";
}

void RaiseFailedOpen(const FileResult& opened, const std::string& shown) {
  if (IsBusyOpen(opened)) {
    throw FileInUse({"Refused: another program kept ", shown,
                     " to itself for the whole wait (it was replacing it). Nothing was "
                     "changed; try again."},
                    "Another Program Is Replacing The File, Try Again!");
  }
  RaiseRunTimeError(opened.code, "open", shown);
}

FileResult BusyFileWaits::OpenDescriptor(const std::string& path, int flags, mode_t mode, int& fd) {
  FileResult opened = FileSystemWrapper::OpenDescriptor(path, flags, mode, fd);
  if (!IsBusyOpen(opened) || limit_ms_ <= 0) return opened;
  if (notice_) {
    std::vector<OpenHolder> holders;
    // If the path cannot be looked up, the list stays empty and the line says "another program".
    if (struct stat leased; target().PathStatus(path, leased).ok()) {
      holders = LeaseHolders(target(), FileIdentity::Of(leased));
    }
    notice_(BusyFileWaitLine(FileName::FromHost(path).DisplayText(), limit_ms_, holders));
  }
  // Taken after the notice, so the time spent finding the holder does not shorten the wait.
  const int64_t deadline = clock_->MonotonicMs() + limit_ms_;
  // Any answer but busy ends the wait, other errors included. Each sleep is followed by a try, so
  // the last one may come up to a step or so after the deadline.
  while (IsBusyOpen(opened) && clock_->MonotonicMs() < deadline) {
    clock_->Sleep(kBusyFileStepMs);
    opened = FileSystemWrapper::OpenDescriptor(path, flags, mode, fd);
  }
  return opened;
}

}  // namespace hord
