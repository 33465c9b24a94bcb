// A write of bytes other programs read as whole records (an account of the data bank, the
// security table), over bytes the file holds or past its end.
//
// When the host takes part of it and then fails (a full disk at the file's end, a copy-on-write
// file system), the rest is tried once more; failing that, the bytes the file held are put back
// and what the write added past the old end is cut away, so that the failure leaves the file as
// it was. Only when that fails too is the file left torn, and the caller says so.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

#include "platform/files/file_descriptor.h"

namespace hord {

enum class WholeWrite {
  kWritten,     // every byte, at the first try or the second
  kNotWritten,  // the file holds what it held before
  kTorn,        // part of the new bytes may be there, part of the old
};

// Writes `size` bytes of `data` at `offset`. `held` holds the `held_size` bytes the file held
// from `offset` on (fewer than `size` where the file ended before, none for an append): what is
// put back when the write fails part way. A part past the old end is cut away only while the
// file ends within the write, so a record another program appended behind it stays.
WholeWrite WriteWholeAt(const FileDescriptor& fd, const void* data, size_t size, off_t offset,
                        const void* held, size_t held_size);

enum class Overwrite {
  kDone,        // the file holds the new bytes, on the disk
  kNotWritten,  // the file holds what it held before
  kNotCut,      // the cut to the new length failed: the old bytes are back
  kNotSynced,   // the file holds the new bytes, which may not be on the disk
  kTorn,        // part of the new bytes may be there, part of the old
};

// Puts `text` over the whole file open on `fd`, which holds `held`: one whole write at its
// start, then the file cut to the new length where it shrank, then a sync. A reader never finds
// it emptied. Between the write and the cut a reader (or a kill) finds the new bytes followed
// by the old ones past their end; no step can close that.
// What an error adds where the file was left torn.
inline constexpr char kMayBePartOldPartNew[] = "The file may be left part old, part new.";

Overwrite OverwriteWhole(const FileDescriptor& fd, std::string_view text, std::string_view held);

}  // namespace hord
