#include "platform/files/file_swap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/files/file_name.h"
#include "platform/files/file_ops.h"
#include "platform/files/new_file.h"
#include "platform/files/write_lease.h"
#include "platform/runtime_error.h"

namespace hord {
namespace {

constexpr char kOldEnd[] = ".old";
constexpr char kNewEnd[] = ".new";

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "<target>.<inode>.old" or ".new": the inode is that of the file the target had when the swap
// began, so a later look can tell whether the swap happened.
std::string LeftName(const std::string& target, ino_t inode, const char* end) {
  char middle[32];
  std::snprintf(middle, sizeof middle, ".%" PRIxMAX, static_cast<uintmax_t>(inode));
  return target + middle + end;
}

struct LeftEntry {
  ino_t inode = 0;  // the target's file when the swap began
  bool old = false;
};

std::optional<LeftEntry> ParseLeftName(const std::string& entry, const std::string& base) {
  if (entry.size() <= base.size() + 1 + 4 || entry.compare(0, base.size(), base) != 0 ||
      entry[base.size()] != '.') {
    return std::nullopt;
  }
  const std::string end = entry.substr(entry.size() - 4);
  if (end != kOldEnd && end != kNewEnd) return std::nullopt;
  const std::string digits = entry.substr(base.size() + 1, entry.size() - base.size() - 5);
  if (digits.empty() || digits.size() > 16) return std::nullopt;
  uintmax_t inode = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) ||
        std::isupper(static_cast<unsigned char>(c))) {
      return std::nullopt;
    }
    inode = inode * 16 + static_cast<uintmax_t>(
                             std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
  }
  return LeftEntry{static_cast<ino_t>(inode), end == kOldEnd};
}

bool CannotExchange(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

bool CannotLink(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK ||
         error == EXDEV;
}

// A copy of the old file made through its open, never by its name, which would break the
// lease held on it; with its permission bits, owner and group, on the disk.
FileResult CopyThrough(FileSystem& files, const FileDescriptor& from, const std::string& to) {
  struct stat info;
  if (FileResult looked = from.Status(info); looked.failed()) return looked;
  FileDescriptor out;
  if (FileResult created = CreateNewFile(files, to, O_WRONLY, out); created.failed()) {
    return created;
  }
  FileResult copied;
  std::vector<char> buffer(64 * 1024);
  for (off_t at = 0;;) {
    FileResult got = from.ReadFullyAt(buffer.data(), buffer.size(), at);
    if (got.failed()) {
      copied = got;
      break;
    }
    const size_t size = static_cast<size_t>(got.moved);
    if (FileResult put = out.WriteAll(buffer.data(), size); !put.complete(size)) {
      copied = put.failed() ? put : FileResult::Failed(EIO);
      break;
    }
    at += static_cast<off_t>(size);
    if (size < buffer.size()) break;
  }
  if (copied.ok() && !GiveAttributesOf(out, info).all()) copied = FileResult::Failed(EPERM);
  if (copied.ok()) copied = out.Sync();
  if (FileResult closed = out.Close(); copied.ok()) copied = closed;
  if (copied.failed()) (void)files.Erase(to);  // the failure said is the copy's own
  return copied;
}

// One swap from its start to its end; the steps are its methods, in order.
class Swap {
 public:
  Swap(FileSystem& files, const FileDescriptor& old_file, const FileDescriptor& new_file,
       const SwapNames& names)
      : files_(files),
        old_file_(old_file),
        new_file_(new_file),
        names_(names),
        old_name_(LeftName(names.target, IdentityOf(old_file).inode, kOldEnd)),
        new_name_(LeftName(names.target, IdentityOf(old_file).inode, kNewEnd)) {}

  SwapResult Run(const std::string& new_path, const std::function<bool()>& ready) {
    // A name left by a stopped swap of this very file is settled before, never written over.
    if (struct stat taken; files_.EntryStatus(old_name_, taken).ok()) {
      Step(FileResult::Failed(EEXIST), "rename", old_name_);
      EraseNewAt(new_path);
      return result_;
    }
    // The finished new file waits at the name the old one will have after an exchange: a
    // file at that name is a new one until the target's file has changed, the old one after.
    if (!Step(TryRename(files_, new_path, old_name_), "rename", new_path)) {
      EraseNewAt(new_path);
      return result_;
    }
    new_at_ = old_name_;
    new_lease_.emplace(new_file_);
    if (new_lease_->outcome() == WriteLease::Outcome::kOpenElsewhere) {
      return Outcome(SwapResult::Outcome::kOpenElsewhere);  // someone has our new file open
    }
    old_lease_.emplace(old_file_);
    if (old_lease_->outcome() == WriteLease::Outcome::kOpenElsewhere) {
      return Undone(SwapResult::Outcome::kOpenElsewhere);
    }
    result_.without_lease = !new_lease_->held() || !old_lease_->held();
    bool go = false;
    try {
      go = ready();
    } catch (...) {
      EraseNewAt(new_at_);  // the caller's own failure: as before, and it says why
      throw;
    }
    if (!go) return Undone(SwapResult::Outcome::kNotReady);
    if (OldOpened()) return Undone(SwapResult::Outcome::kOpenElsewhere);
    if (!PutNewInPlace()) return result_;
    result_.new_in_place = true;
    if (OldOpenedEvenLate() && !NewOpened() && mode_ != Mode::kCopied) {
      // The opener found the old file by its name: it must find it there when it goes on.
      if (!PutOldBack()) return result_;
      result_.new_in_place = false;
      return Undone(SwapResult::Outcome::kOpenElsewhere);
    }
    result_.late_open = OldOpened();
    new_lease_->LetGo();  // the new file is the file now: waiting opens go on into it
    MoveOldAside();
    if (FileResult synced = SyncFolderOf(files_, names_.target); synced.failed()) {
      NoteFailure(synced, "write", names_.target);
    }
    // Held to the last: an open of the old file that comes through now is at least seen.
    if (old_lease_->LetGo() && !result_.late_open) result_.late_open = true;
    result_.outcome = SwapResult::Outcome::kReplaced;
    return result_;
  }

 private:
  enum class Mode { kExchanged, kLinked, kCopied };

  SwapResult Outcome(SwapResult::Outcome outcome) {
    result_.outcome = outcome;
    return result_;
  }

  // The new file goes; the old one is where it was.
  SwapResult Undone(SwapResult::Outcome outcome) {
    EraseNewAt(new_at_);
    return Outcome(outcome);
  }

  bool OldOpened() const { return old_lease_ && old_lease_->held() && old_lease_->broken(); }

  // As `OldOpened`, and then a second lease on the old file: an open that looked the name up
  // before the swap counts itself among the file's opens a moment before it comes to the lease
  // check, so the second lease is refused to it even where the first saw no break yet.
  bool OldOpenedEvenLate() {
    if (!old_lease_ || !old_lease_->held()) return false;
    if (old_lease_->broken()) return true;  // still held: the names go back first
    if (old_lease_->LetGo()) return true;   // broken in the instant of letting go
    old_lease_.emplace(old_file_);
    return old_lease_->outcome() == WriteLease::Outcome::kOpenElsewhere || OldOpened();
  }
  bool NewOpened() const { return new_lease_ && new_lease_->held() && new_lease_->broken(); }

  void NoteFailure(const FileResult& failed, const char* call, const std::string& name) {
    if (result_.failure.failed()) return;  // the first says why
    result_.failure = failed;
    if (result_.failure.code == 0) result_.failure.code = DosCodeForErrno(failed.error);
    result_.failed_call = call;
    result_.failed_name = name;
  }

  bool Step(const FileResult& done, const char* call, const std::string& name) {
    if (done.ok()) return true;
    NoteFailure(done, call, name);
    result_.outcome = SwapResult::Outcome::kFailed;
    return false;
  }

  // A new file nobody else has open is erased; one that shows another open is left, for a
  // later run's `SettleLeftSwaps`.
  void EraseNewAt(const std::string& path) {
    if (path.empty() || NewOpened()) return;
    if (new_lease_ && new_lease_->outcome() == WriteLease::Outcome::kOpenElsewhere) return;
    if (NameLeadsTo(files_, path, IdentityOf(new_file_))) {
      (void)TryErase(files_, path);  // one left is settled by the next run
    }
  }

  // The old file's second name (or copy) at `old_name_`, then the new file renamed over the
  // target: the name leads to a file at every moment and the backup is not touched yet.
  bool PutNewInPlace() {
    // In a folder others may write, the waiting name could have been given another file.
    if (!NameLeadsTo(files_, old_name_, IdentityOf(new_file_))) {
      Step(FileResult::Failed(EEXIST), "rename", old_name_);
      new_at_.clear();  // not ours any more: left to whoever put it there
      return false;
    }
    FileResult exchanged = TryExchange(files_, old_name_, names_.target);
    if (exchanged.ok()) {
      mode_ = Mode::kExchanged;
      if (NameLeadsTo(files_, names_.target, IdentityOf(new_file_))) return true;
      // Another file took the waiting name between the look and the swap: it goes back.
      const FileResult back = TryExchange(files_, old_name_, names_.target);
      Step(back.failed() ? back : FileResult::Failed(EEXIST), "rename", old_name_);
      new_at_.clear();
      return false;
    }
    if (!CannotExchange(exchanged.error)) {
      Step(exchanged, "rename", names_.target);
      EraseNewAt(new_at_);
      return false;
    }
    if (!Step(TryRename(files_, old_name_, new_name_), "rename", old_name_)) {
      EraseNewAt(old_name_);
      return false;
    }
    new_at_ = new_name_;
    FileResult linked = files_.Link(names_.target, old_name_);
    mode_ = Mode::kLinked;
    if (linked.failed() && CannotLink(linked.error)) {
      linked = CopyThrough(files_, old_file_, old_name_);
      mode_ = Mode::kCopied;
    }
    if (!Step(linked, mode_ == Mode::kCopied ? "copy" : "rename", names_.target)) {
      EraseNewAt(new_at_);
      return false;
    }
    // The folder is synced once, at the end: the names of one folder reach the disk in the
    // order they were made, so a power cut before that leaves the old file at the target.
    if (OldOpened()) {
      (void)TryErase(files_, old_name_);  // a second name or a copy: the file keeps its own
      EraseNewAt(new_at_);
      result_.outcome = SwapResult::Outcome::kOpenElsewhere;
      return false;
    }
    if (!Step(TryRename(files_, new_name_, names_.target), "rename", names_.target)) {
      (void)TryErase(files_, old_name_);  // the rename's failure is the one to report
      EraseNewAt(new_at_);
      return false;
    }
    new_at_.clear();
    return true;
  }

  // Undoes `PutNewInPlace`, still under both leases.
  bool PutOldBack() {
    if (mode_ == Mode::kExchanged) {
      if (!Step(TryExchange(files_, old_name_, names_.target), "rename", names_.target)) {
        return false;
      }
      new_at_ = old_name_;
      return true;
    }
    // The new file keeps a name of its own before the old one is renamed back over it.
    if (!Step(files_.Link(names_.target, new_name_), "rename", names_.target)) return false;
    new_at_ = new_name_;
    if (!Step(TryRename(files_, old_name_, names_.target), "rename", names_.target)) {
      return false;
    }
    return true;
  }

  // The old file to the backup's name, or away; still under its lease.
  void MoveOldAside() {
    const bool opened = OldOpened();
    if (names_.backup.empty()) {
      if (opened) {
        result_.old_left_at = old_name_;  // the late opener writes into it: kept, not erased
      } else if (FileResult erased = TryErase(files_, old_name_);
                 erased.failed() && erased.error != ENOENT) {
        NoteFailure(erased, "erase", old_name_);
        result_.old_left_at = old_name_;
      }
      return;
    }
    if (FileResult renamed = TryRename(files_, old_name_, names_.backup); renamed.failed()) {
      NoteFailure(renamed, "rename", names_.backup);
      result_.old_left_at = old_name_;
      return;
    }
    // A backup that was a name of the old file already takes no rename: the host does nothing
    // for two names of one file, and the second stays.
    struct stat left;
    if (files_.EntryStatus(old_name_, left).ok()) {
      (void)TryErase(files_, old_name_);  // a second name only; one left is settled next run
    }
  }

  FileSystem& files_;
  const FileDescriptor& old_file_;
  const FileDescriptor& new_file_;
  const SwapNames& names_;
  const std::string old_name_;
  const std::string new_name_;
  std::string new_at_;  // where the new file is while it is not at the target
  Mode mode_ = Mode::kExchanged;
  std::optional<WriteLease> new_lease_;
  std::optional<WriteLease> old_lease_;
  SwapResult result_;
};

// True when another program has the file at `path` open: it is not erased under it.
bool OpenElsewhere(FileSystem& files, const std::string& path) {
  FileDescriptor fd;
  if (files.Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, fd).failed()) {
    return false;  // the erase that follows says what is wrong
  }
  return WriteLease(fd).outcome() == WriteLease::Outcome::kOpenElsewhere;
}

}  // namespace

SwapResult SwapIn(FileSystem& files, const FileDescriptor& old_file, const FileDescriptor& new_file,
                  const std::string& new_path, const SwapNames& names,
                  const std::function<bool()>& ready) {
  return Swap(files, old_file, new_file, names).Run(new_path, ready);
}

bool IsImmovable(int error) {
  return error == EBUSY || error == EXDEV || error == EPERM || error == EROFS;
}

std::string ImmovableWords(int error) {
  switch (error) {
    case EBUSY:
      return "the system says it is busy (EBUSY: something is mounted at its name)";
    case EXDEV:
      return "its name and its folder are on two different mounts (EXDEV)";
    case EPERM:
      return "the system does not let it be renamed (EPERM: an immutable or append-only file, "
             "or a folder whose sticky bit keeps it another user's)";
    case EROFS:
      return "it is on a read-only file system (EROFS)";
    default:
      return "it cannot be renamed";
  }
}

std::vector<LeftSwap> LeftSwapsBeside(FileSystem& files, const std::string& target) {
  std::vector<LeftSwap> found;
  struct stat now;
  if (files.EntryStatus(target, now).failed()) return found;  // nothing to tell by
  const std::string folder = FolderOf(target);
  const std::string base = BaseName(target);
  std::vector<std::string> entries;
  if (files.ListFolder(folder, entries).failed()) return found;
  for (const std::string& entry : entries) {
    const std::optional<LeftEntry> left = ParseLeftName(entry, base);
    if (!left) continue;
    const std::string path = folder + "/" + entry;
    struct stat info;
    if (files.EntryStatus(path, info).failed() || !S_ISREG(info.st_mode) ||
        (info.st_uid != ::geteuid() && info.st_uid != now.st_uid)) {
      continue;
    }
    if (info.st_ino != now.st_ino && OpenElsewhere(files, path)) continue;
    // A second name of the file itself: whatever the name says, the swap did not happen.
    found.push_back({path, left->old && now.st_ino != left->inode && info.st_ino != now.st_ino});
  }
  return found;
}

FileResult SettleLeftSwaps(FileSystem& files, const SwapNames& names, std::string& failed_name) {
  const std::vector<LeftSwap> left = LeftSwapsBeside(files, names.target);
  for (const LeftSwap& swap : left) {
    FileResult done;
    if (swap.replaced_old && !names.backup.empty()) {
      // The old file of a replacement that happened: the backup it was to become.
      done = TryRename(files, swap.path, names.backup);
      if (struct stat still; done.ok() && files.EntryStatus(swap.path, still).ok()) {
        done = TryErase(files, swap.path);  // the backup was a name of it already
      }
    } else {
      // A new file that never kept the name, a second name or a copy of the file, or the
      // old file of a replacement without a backup.
      done = TryErase(files, swap.path);
    }
    if (done.failed() && done.error != ENOENT) {  // gone meanwhile is as good as settled
      failed_name = swap.path;
      return done;
    }
  }
  // Not synced here: each caller's own replacement syncs the folder after, and a settling
  // lost to a power cut is only made again by the next run.
  return {};
}

}  // namespace hord
