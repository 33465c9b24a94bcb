/*
 * Writes bytes at a given offset and reports how the file was left instead of raising an error. A
 * partial write is continued once from where it stopped, and if that falls short too, the earlier
 * bytes are restored from the caller's copy. Replacing a whole file builds on this, then cuts and
 * syncs, with a separate result for each step that can fail.
 */
#include "platform/files/whole_write.h"

#include <sys/stat.h>

#include <algorithm>

namespace hord {
namespace {

// Puts the first `written` bytes back as they were: `held` over the bytes the file held, the
// rest cut away.
bool PutBack(const FileDescriptor& fd, size_t written, off_t offset, const void* held,
             size_t held_size) {
  // With 40 bytes held and 70 written at offset 500, the 40 are put back and the file is then cut
  // at 540.
  const size_t over = std::min(written, held_size);
  if (over > 0 && !fd.WriteAllAt(held, over, offset).complete(over)) return false;
  if (written <= held_size) return true;
  struct stat now;
  const off_t old_end = offset + static_cast<off_t>(held_size);
  // A file reaching beyond the written bytes has had something added behind them, which a cut
  // would remove too; the answer is then false.
  return fd.Status(now).ok() && now.st_size <= offset + static_cast<off_t>(written) &&
         fd.Truncate(old_end).ok();
}

}  // namespace

WholeWrite WriteWholeAt(const FileDescriptor& fd, const void* data, size_t size, off_t offset,
                        const void* held, size_t held_size) {
  const FileResult first = fd.WriteAllAt(data, size, offset);
  if (first.complete(size)) return WholeWrite::kWritten;
  const size_t moved = static_cast<size_t>(std::max<int64_t>(first.moved, 0));
  // Nothing was taken, so the file needs no restoring and no second try is made.
  if (moved == 0) return WholeWrite::kNotWritten;
  const size_t rest = size - moved;
  const FileResult again = fd.WriteAllAt(static_cast<const char*>(data) + moved, rest,
                                         offset + static_cast<off_t>(moved));
  if (again.complete(rest)) return WholeWrite::kWritten;
  // Both tries count, since the bytes of each have to be undone.
  const size_t written = moved + static_cast<size_t>(std::max<int64_t>(again.moved, 0));
  return PutBack(fd, written, offset, held, held_size) ? WholeWrite::kNotWritten
                                                       : WholeWrite::kTorn;
}

Overwrite OverwriteWhole(const FileDescriptor& fd, std::string_view text, std::string_view held) {
  switch (WriteWholeAt(fd, text.data(), text.size(), 0, held.data(), held.size())) {
    case WholeWrite::kWritten:
      break;
    case WholeWrite::kNotWritten:
      return Overwrite::kNotWritten;
    case WholeWrite::kTorn:
      return Overwrite::kTorn;
  }
  if (text.size() < held.size() && fd.Truncate(static_cast<off_t>(text.size())).failed()) {
    // Not left with the old tail behind the new bytes: the old bytes go back over them.
    return fd.WriteAllAt(held.data(), held.size(), 0).complete(held.size()) ? Overwrite::kNotCut
                                                                            : Overwrite::kTorn;
  }
  // The sync comes last so that it covers the cut as well as the new bytes.
  return fd.Sync().ok() ? Overwrite::kDone : Overwrite::kNotSynced;
}

}  // namespace hord
