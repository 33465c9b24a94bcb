// What a file call did: what it moved, and the error that stopped it, if any. Every call on
// files answers with one of these, from a single host call up to the retrying layer.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace hord {

struct [[nodiscard]] FileResult {
  // Bytes read or written; the offset a seek reached; the size of a file opened.
  int64_t moved = 0;
  // The host's error number (errno) of the failure, 0 when the host reported none.
  int error = 0;
  // The DOS error code the failure is reported with (2, 3, 5, 101...), 0 when none. Set by the
  // layers that speak DOS codes; a short write has a code and no host error.
  int code = 0;

  static FileResult Failed(int error_number) { return {0, error_number, 0}; }
  static FileResult Moved(int64_t bytes) { return {bytes, 0, 0}; }

  bool ok() const { return error == 0 && code == 0; }
  bool failed() const { return !ok(); }
  // Every byte asked for moved, and nothing failed.
  bool complete(size_t asked) const { return ok() && moved == static_cast<int64_t>(asked); }
};

// True when a look at a name that failed with `error` says nothing is there to be read: no such
// file, no folder on the way, a folder on the way closed to this user, a name too long or a
// loop of links. Any other failure (EIO) cannot tell, and the file may well be there.
inline bool LookFoundNothing(int error) {
  return error == ENOENT || error == ENOTDIR || error == EACCES || error == ENAMETOOLONG ||
         error == ELOOP;
}

}  // namespace hord
