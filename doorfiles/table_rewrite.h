// A door file rewritten whole from what it holds (the security table sorted, or one of its
// entries deleted), so that no reader ever finds it half way through the change.
//
// The new bytes are made from the file as it is under the door's two locks and replace it
// through `DoorFile`: a new file swapped in while nobody else has the old one open and it
// still holds the bytes they were made from; a file changed meanwhile is read again and the new
// bytes made afresh. Where the file cannot be replaced by a rename (a second name, a symbolic
// link, a folder this user cannot write, a file this user cannot write) it is written over in
// place instead, under both locks: the new bytes in one write, then the file cut to their
// length. A kill between the two leaves the table's last records twice over; nothing is lost.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/files/file_name.h"
#include "platform/files/file_system.h"

namespace hord {

// The new bytes of the file from the bytes it holds now; none leaves it as it is.
using Rewriter = std::function<std::optional<std::string>(const std::string& now)>;

enum class Rewritten {
  kDone,  // the file holds what the rewriter made (or already held it)
  kLeft,  // the rewriter made nothing: the file is as it was
  kBusy,  // another program kept it locked or open for the whole wait; nothing changed
};

// Failures of the file raise the numbered run-time error; a missing file is 2.
Rewritten RewriteWhole(FileSystem& files, Clock& clock, const FileName& name, int32_t wait_ms,
                       const Rewriter& rewrite);

}  // namespace hord
