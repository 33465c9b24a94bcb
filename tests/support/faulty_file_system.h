// A file system that fails on purpose. It wraps a real one, counts every call, and makes one
// chosen call fail: with an error (EIO, ENOSPC, EINTR), as a short write, or as a power cut,
// after which every call fails and, once the run is over, `LoseUnsynced` puts the watched
// folder back to what had reached the disk: each file as it was at its last sync (or when the
// watch began), each name as the folder held it at its last sync. A rename or a new file not
// followed by a sync of its folder is undone; data not followed by a sync of its file is lost.
// While a folder is watched, syncs are noted rather than made: the watch is the disk.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/file_system.h"

namespace hord::testing {

enum class Fault {
  kNone,
  kError,       // the call fails with `error`, once
  kShortWrite,  // a write moves half of what it was given (a read or other call passes)
  // A write moves half of what it was given, and the writes after it fail with the error
  // (ENOSPC: a full disk), as many as `Arm` says; the other calls pass.
  kTornWrite,
  kPowerCut,  // the call and all after it fail with EIO; nothing more reaches the disk
};

class FaultyFileSystem : public FileSystemWrapper {
 public:
  explicit FaultyFileSystem(FileSystem& target) : FileSystemWrapper(target) {}

  // Makes call number `call` (from 1) fail as `fault` says; `failed_writes` after a torn write.
  void Arm(Fault fault, int64_t call, int error = EIO, int failed_writes = 1);
  // Runs `hook` just before call number `call` is made (another program's step timed there).
  void AtCall(int64_t call, std::function<void()> hook) {
    hook_at_ = call;
    hook_ = std::move(hook);
  }
  int64_t calls() const { return calls_; }
  // The armed call was reached.
  bool struck() const { return struck_; }
  bool power_cut() const { return power_cut_; }
  // The armed call was a sync, of a file or a folder, failed with the error.
  bool struck_sync() const { return struck_sync_; }

  // Watches the regular files of `folder` from now on: what they hold counts as on the disk.
  void Watch(const std::string& folder);
  // After a power cut (or at any moment, as one there): the watched folder as the disk has it.
  void LoseUnsynced();

  FileResult OpenDescriptor(const std::string& path, int flags, mode_t mode, int& fd) override;
  FileResult Close(int fd) override;
  FileResult Read(int fd, void* buffer, size_t size) override;
  FileResult ReadAt(int fd, void* buffer, size_t size, off_t offset) override;
  FileResult Write(int fd, const void* data, size_t size) override;
  FileResult WriteAt(int fd, const void* data, size_t size, off_t offset) override;
  FileResult Seek(int fd, off_t offset, int whence) override;
  FileResult Status(int fd, struct stat& info) override;
  FileResult Truncate(int fd, off_t length) override;
  FileResult Sync(int fd) override;
  FileResult Lock(int fd, int operation) override;
  FileResult ChangeMode(int fd, mode_t mode) override;
  FileResult ChangeOwner(int fd, uid_t owner, gid_t group) override;
  FileResult LockRange(int fd, int command, struct flock& range) override;
  FileResult SetLeaseSignal(int fd, int signal) override;
  FileResult SetLease(int fd, int type) override;
  FileResult GetLease(int fd) override;
  FileResult PathStatus(const std::string& path, struct stat& info) override;
  FileResult EntryStatus(const std::string& path, struct stat& info) override;
  FileResult Access(const std::string& path, int mode) override;
  FileResult Rename(const std::string& from, const std::string& to) override;
  FileResult Link(const std::string& from, const std::string& to) override;
  FileResult Exchange(const std::string& one, const std::string& other) override;
  FileResult Erase(const std::string& path) override;
  FileResult ListFolder(const std::string& path, std::vector<std::string>& names) override;
  FileResult MakeFolder(const std::string& path, mode_t mode) override;
  FileResult RealPath(const std::string& path, std::string& resolved) override;
  FileResult MountRoot(const std::string& path) override;

 private:
  // What happens to this call: forwarded (no result), or the failure it gets instead.
  bool Fails(FileResult& failure);
  // Every call goes through `Step`: it counts the call and, unless it fails, makes it.
  template <typename Call>
  FileResult Step(Call call) {
    FileResult failure;
    if (Fails(failure)) return failure;
    FileResult result = call();
    short_write_due_ = false;
    return result;
  }
  void NoteSynced(int fd);
  // The part of a write of `size` bytes to make, or none when it is to fail after a tear.
  bool WritePart(size_t size, size_t& part, FileResult& failure);

  struct OnDisk {
    std::vector<uint8_t> bytes;
    mode_t mode = 0600;
  };

  Fault fault_ = Fault::kNone;
  int64_t armed_at_ = 0;
  int error_ = EIO;
  int64_t calls_ = 0;
  int64_t hook_at_ = 0;
  std::function<void()> hook_;
  bool struck_ = false;
  bool struck_sync_ = false;
  bool power_cut_ = false;
  bool short_write_due_ = false;
  bool torn_ = false;            // the write due short is a torn one
  int failed_writes_ = 0;        // after a tear, as armed
  int writes_left_to_fail_ = 0;  // after the tear that happened

  std::string folder_;
  ino_t folder_inode_ = 0;
  std::map<ino_t, OnDisk> synced_;        // each file's bytes at its last sync
  std::map<std::string, ino_t> entries_;  // the folder's names at its last sync
};

}  // namespace hord::testing
