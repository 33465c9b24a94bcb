/*
 * Numbers the calls passing through and makes the chosen one fail. The overrides other than Close
 * hand a closure to Step, which asks Fails first and runs the closure only when no failure comes
 * back. Beside that, a model of the disk is kept for one watched folder: Watch fills entries_
 * (name to inode) and synced_ (inode to bytes and mode), NoteSynced updates them at syncs, and
 * LoseUnsynced rebuilds the folder from the two. Without a watched folder, LoseUnsynced does
 * nothing.
 */
#include "tests/support/faulty_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace hord::testing {
namespace {

std::vector<uint8_t> BytesAt(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The regular files of a folder, by name, and the inode each name leads to.
std::map<std::string, ino_t> RegularFilesIn(const std::string& folder) {
  std::map<std::string, ino_t> files;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return files;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat info;
    const std::string path = folder + "/" + entry->d_name;
    // lstat does not follow symbolic links, so a link is left out even when it leads to a regular
    // file; `.` and `..` drop out as folders.
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      files[entry->d_name] = info.st_ino;
    }
  }
  ::closedir(listing);
  return files;
}

}  // namespace

// Arming leaves calls_ as it is, so `call` counts from the object's construction: after two calls,
// arming call 3 strikes the very next one.
void FaultyFileSystem::Arm(Fault fault, int64_t call, int error, int failed_writes) {
  fault_ = fault;
  armed_at_ = call;
  error_ = error;
  failed_writes_ = failed_writes;
}

bool FaultyFileSystem::Fails(FileResult& failure) {
  ++calls_;
  // The hook runs after the count and before the fault is chosen. A hook that makes calls through
  // this same object moves calls_ on for the call that is waiting.
  if (calls_ == hook_at_ && hook_) hook_();
  if (power_cut_) {
    failure = FileResult::Failed(EIO);
    return true;
  }
  if (calls_ != armed_at_ || fault_ == Fault::kNone) return false;
  struck_ = true;
  switch (fault_) {
    case Fault::kError:
      failure = FileResult::Failed(error_);
      return true;
    case Fault::kPowerCut:
      power_cut_ = true;
      failure = FileResult::Failed(EIO);
      return true;
    case Fault::kShortWrite:
    case Fault::kTornWrite:
      short_write_due_ = true;  // the write in progress takes it; any other call passes
      torn_ = fault_ == Fault::kTornWrite;
      return false;
    case Fault::kNone:
      break;
  }
  return false;
}

void FaultyFileSystem::Watch(const std::string& folder) {
  folder_ = folder;
  struct stat info;
  folder_inode_ = ::stat(folder.c_str(), &info) == 0 ? info.st_ino : 0;
  entries_ = RegularFilesIn(folder);
  synced_.clear();
  for (const auto& [name, inode] : entries_) {
    struct stat file;
    ::stat((folder + "/" + name).c_str(), &file);
    synced_[inode] = {BytesAt(folder + "/" + name), file.st_mode & 07777};
  }
}

void FaultyFileSystem::NoteSynced(int fd) {
  if (folder_.empty()) return;
  struct stat info;
  if (::fstat(fd, &info) != 0) return;
  if (S_ISDIR(info.st_mode)) {
    // Only a sync of the watched folder itself moves the names forward. A new file that is synced
    // while its folder is not has bytes in synced_ but no name in entries_, and is gone after
    // LoseUnsynced.
    if (info.st_ino == folder_inode_) entries_ = RegularFilesIn(folder_);
    return;
  }
  if (S_ISREG(info.st_mode)) {
    // Opening through /proc/self/fd reads from the start without moving this descriptor's offset,
    // and still finds a file renamed or erased since it was opened.
    synced_[info.st_ino] = {BytesAt("/proc/self/fd/" + std::to_string(fd)), info.st_mode & 07777};
  }
}

// Uses the host's calls directly, so a power cut does not stop it and nothing is counted.
// power_cut_ stays set: later calls through this object go on failing.
void FaultyFileSystem::LoseUnsynced() {
  if (folder_.empty()) return;
  // A file that is still there keeps its inode, as it does on a disk: it waits under a name of
  // its own while the names are put back, and only its bytes go back to what was synced.
  std::map<ino_t, std::string> still_there;
  for (const auto& [name, inode] : RegularFilesIn(folder_)) {
    const std::string path = folder_ + "/" + name;
    if (!still_there.contains(inode)) {
      const std::string waiting = folder_ + "/.waiting." + std::to_string(still_there.size());
      if (::link(path.c_str(), waiting.c_str()) == 0) still_there[inode] = waiting;
    }
    ::unlink(path.c_str());
  }
  std::map<ino_t, std::string> made;  // names sharing a file stay one file
  for (const auto& [name, inode] : entries_) {
    const std::string path = folder_ + "/" + name;
    // If A and B both had inode 7, A is rebuilt and B is then linked to it, rather than written as
    // a second file.
    if (auto first = made.find(inode); first != made.end()) {
      if (::link(first->second.c_str(), path.c_str()) != 0) throw std::runtime_error("link");
      continue;
    }
    // Linking the old inode back first lets the truncating open below reuse it. A file erased
    // since has nothing waiting, and that open creates it afresh.
    if (auto kept = still_there.find(inode); kept != still_there.end()) {
      if (::link(kept->second.c_str(), path.c_str()) != 0) throw std::runtime_error("link");
    }
    const OnDisk& disk = synced_[inode];  // never synced: it reached the disk empty
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(disk.bytes.data()),
              static_cast<std::streamsize>(disk.bytes.size()));
    out.close();
    ::chmod(path.c_str(), disk.mode);
    made[inode] = path;
  }
  // A file made after the folder's last sync has only its waiting name left by now, so this is
  // what erases it.
  for (const auto& [inode, waiting] : still_there) ::unlink(waiting.c_str());
}

FileResult FaultyFileSystem::OpenDescriptor(const std::string& path, int flags, mode_t mode,
                                            int& fd) {
  return Step([&] { return target().OpenDescriptor(path, flags, mode, fd); });
}

FileResult FaultyFileSystem::Close(int fd) {
  // The descriptor goes in any case, so that no run leaks one.
  FileResult closed = target().Close(fd);
  FileResult failure;
  // An injected failure replaces the result after the real close: the caller sees an error
  // although the descriptor is already gone.
  return Fails(failure) ? failure : closed;
}

FileResult FaultyFileSystem::Read(int fd, void* buffer, size_t size) {
  return Step([&] { return target().Read(fd, buffer, size); });
}

FileResult FaultyFileSystem::ReadAt(int fd, void* buffer, size_t size, off_t offset) {
  return Step([&] { return target().ReadAt(fd, buffer, size, offset); });
}

// False means that the write fails with `failure`. Failures owed after a tear come first: with
// failed_writes_ at 2, a torn write of 7 bytes moves 3, the next two writes fail, and the one
// after goes whole. A single byte is not halved, since that would leave nothing to write.
bool FaultyFileSystem::WritePart(size_t size, size_t& part, FileResult& failure) {
  if (writes_left_to_fail_ > 0) {
    --writes_left_to_fail_;
    failure = FileResult::Failed(error_);
    return false;
  }
  part = short_write_due_ && size > 1 ? size / 2 : size;
  if (short_write_due_ && torn_) writes_left_to_fail_ = failed_writes_;
  return true;
}

FileResult FaultyFileSystem::Write(int fd, const void* data, size_t size) {
  // WritePart has to run inside Step: Fails has just set short_write_due_ for this call, and Step
  // clears it afterwards.
  return Step([&] {
    size_t part = 0;
    FileResult failure;
    return WritePart(size, part, failure) ? target().Write(fd, data, part) : failure;
  });
}

FileResult FaultyFileSystem::WriteAt(int fd, const void* data, size_t size, off_t offset) {
  return Step([&] {
    size_t part = 0;
    FileResult failure;
    return WritePart(size, part, failure) ? target().WriteAt(fd, data, part, offset) : failure;
  });
}

FileResult FaultyFileSystem::Seek(int fd, off_t offset, int whence) {
  return Step([&] { return target().Seek(fd, offset, whence); });
}

FileResult FaultyFileSystem::Status(int fd, struct stat& info) {
  return Step([&] { return target().Status(fd, info); });
}

FileResult FaultyFileSystem::Truncate(int fd, off_t length) {
  return Step([&] { return target().Truncate(fd, length); });
}

FileResult FaultyFileSystem::Sync(int fd) {
  // The watch decides what is on the disk, so the host's own sync, slow on a real disk, is
  // left out while one runs.
  const int64_t call = calls_ + 1;
  FileResult synced = Step([&] {
    if (folder_.empty()) return target().Sync(fd);
    NoteSynced(fd);
    return FileResult{};
  });
  // A sync failed this way never ran its closure, so the bytes and names noted earlier still stand
  // as the disk's. A power cut striking here does not set struck_sync_.
  if (call == armed_at_ && fault_ == Fault::kError) struck_sync_ = true;
  return synced;
}

FileResult FaultyFileSystem::Lock(int fd, int operation) {
  return Step([&] { return target().Lock(fd, operation); });
}

FileResult FaultyFileSystem::ChangeMode(int fd, mode_t mode) {
  return Step([&] { return target().ChangeMode(fd, mode); });
}

FileResult FaultyFileSystem::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return Step([&] { return target().ChangeOwner(fd, owner, group); });
}

FileResult FaultyFileSystem::LockRange(int fd, int command, struct flock& range) {
  return Step([&] { return target().LockRange(fd, command, range); });
}

FileResult FaultyFileSystem::SetLeaseSignal(int fd, int signal) {
  return Step([&] { return target().SetLeaseSignal(fd, signal); });
}

FileResult FaultyFileSystem::SetLease(int fd, int type) {
  return Step([&] { return target().SetLease(fd, type); });
}

FileResult FaultyFileSystem::GetLease(int fd) {
  return Step([&] { return target().GetLease(fd); });
}

// Queries count as calls too, so one more lookup in the code under test shifts the numbers of the
// calls after it.
FileResult FaultyFileSystem::PathStatus(const std::string& path, struct stat& info) {
  return Step([&] { return target().PathStatus(path, info); });
}

FileResult FaultyFileSystem::EntryStatus(const std::string& path, struct stat& info) {
  return Step([&] { return target().EntryStatus(path, info); });
}

FileResult FaultyFileSystem::Access(const std::string& path, int mode) {
  return Step([&] { return target().Access(path, mode); });
}

FileResult FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  return Step([&] { return target().Rename(from, to); });
}

FileResult FaultyFileSystem::Link(const std::string& from, const std::string& to) {
  return Step([&] { return target().Link(from, to); });
}

FileResult FaultyFileSystem::Exchange(const std::string& one, const std::string& other) {
  return Step([&] { return target().Exchange(one, other); });
}

FileResult FaultyFileSystem::Erase(const std::string& path) {
  return Step([&] { return target().Erase(path); });
}

FileResult FaultyFileSystem::ListFolder(const std::string& path, std::vector<std::string>& names) {
  return Step([&] { return target().ListFolder(path, names); });
}

FileResult FaultyFileSystem::MakeFolder(const std::string& path, mode_t mode) {
  return Step([&] { return target().MakeFolder(path, mode); });
}

// When the call is made to fail, the closure is not run and `resolved` keeps what the caller had
// in it.
FileResult FaultyFileSystem::RealPath(const std::string& path, std::string& resolved) {
  return Step([&] { return target().RealPath(path, resolved); });
}

FileResult FaultyFileSystem::MountRoot(const std::string& path) {
  return Step([&] { return target().MountRoot(path); });
}

}  // namespace hord::testing
