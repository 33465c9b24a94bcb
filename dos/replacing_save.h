// A save that writes a whole file anew without ever destroying the old one.
//
// The new text goes to a temporary file beside the old file's resolved path, created
// exclusively and given the old file's permissions, owner and group through its descriptor
// before anything is written; it is put on the disk and renamed over the old file, so a full
// disk or a crash leaves the old file whole. Where a rename would lose what the door relies on
// the save writes the file in place instead: the old file is a symbolic link or has other hard
// links, its folder is not writable while the file is, or the new file could not get the old
// owner and group (this user is not in that group). So it does when this user may not write the
// old file, and then fails as a write in place would. In place, the whole new text goes over
// the old in one write, and the file is cut to length only after it (see whole_write.h): a
// reader never finds it emptied, and a failure puts the old bytes back.
//
// The temporary name is the resolved path followed by ".xxxxxx.tmp" (six hexadecimal digits),
// which collides with no name these tools use. A save holds a lock on its temporary file while
// it lives; a save of the file removes the temporary files that interrupted saves of it left
// (its own pattern only, plain files of this user only, none that a live save holds), and what
// a swap of it stopped half-way left.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_descriptor.h"
#include "platform/files/file_name.h"
#include "platform/files/file_swap.h"
#include "platform/files/host_open.h"
#include "platform/files/new_file.h"

namespace hord {

// Removes what stopped saves of the file at `path` left beside it: their temporary files, and
// what a swap stopped half-way left (file_swap.h); a file a live save has open is left. A
// tidy-up that stops at the first failure, without a word.
void RemoveLeftovers(FileSystem& files, const std::string& path);

// True when a save of the file at `path` writes it in place rather than renaming a new file
// over it: the path cannot be resolved, a rename would lose what the door relies on, or this
// user may not write the file.
bool SavesInPlace(FileSystem& files, const std::string& path);

class ReplacingSave {
 public:
  ReplacingSave(FileSystem& files, const FileName& name);
  ~ReplacingSave();  // a temporary file that was not committed is removed
  ReplacingSave(const ReplacingSave&) = delete;
  ReplacingSave& operator=(const ReplacingSave&) = delete;

  bool in_place() const { return in_place_; }
  // Where the file `Create` opened is: the temporary file, or the old file itself in place.
  const std::string& write_path() const { return write_path_; }

  // Opens the file the new contents are to be written to, for writing, into `file`; the DOS
  // code of a failure in `code`. Each call starts afresh. In place, that is the old file itself,
  // left as it is: nothing is written through it but by `CommitInPlace`.
  FileResult Create(FileDescriptor& file);
  // Puts the file written through `written` (what `Create` opened) in the old one's place and
  // closes it; the DOS error code of the step that failed in `code`, the old file then left
  // as it was. Not for a save in place.
  FileResult Commit(FileDescriptor written);
  // For a save in place: puts `text` over the old file that `Create` opened, whole, puts it on
  // the disk and closes it. A failure leaves the old bytes, unless even putting them back
  // failed (a full copy-on-write disk): `torn` then says so.
  FileResult CommitInPlace(FileDescriptor file, std::string_view text);
  bool torn() const { return torn_; }
  // As `Commit`, for an old file, open on `old_file`, that another program may begin to open
  // meanwhile: the swap of file_swap.h, with `ready` asked under its leases. Not for a save in
  // place or of a missing file. A failure before the swap is in `failure` with its DOS code.
  SwapResult CommitBySwap(FileDescriptor written, const FileDescriptor& old_file,
                          const std::function<bool()>& ready);
  // Drops the temporary file; the old file stays as it was.
  void Abandon();

 private:
  // Empty when the new file could not keep the old owner and group.
  std::optional<FileResult> CreateTemporary(FileDescriptor& file);
  FileResult CreateInPlace(FileDescriptor& file);
  // Up to the rename: puts the written file on the disk and checks that it is at its name; the
  // temporary file is dropped when that fails.
  FileResult Prepare(FileDescriptor& written);

  FileSystem& files_;
  std::string final_path_;
  std::string write_path_;
  bool in_place_;
  bool torn_ = false;     // the last write in place may have left the file part old, part new
  bool pending_ = false;  // the temporary file exists and is neither committed nor removed
  FileIdentity temporary_;
};

}  // namespace hord
