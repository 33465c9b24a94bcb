// The file system of this host: the only code that calls the kernel on files and folders.
#pragma once

#include "platform/files/file_system.h"

namespace hord {

// The bits the usual umask (022) leaves of 0666: the new file mode of tests and benchmarks.
inline constexpr mode_t kUsualNewFileMode = 0644;

// Puts the FileSystem interface on the host's files. Apart from NewFileMode, each call reports
// through a FileResult, and what it finds, such as a descriptor, a status or a list of names,
// comes back in a reference argument. The one thing an object stores is the mode for new files, so
// descriptors belong to the callers.
class RealFileSystem : public FileSystem {
 public:
  // `new_file_mode` as start-up read it (StartupSettings::new_file_mode).
  explicit RealFileSystem(mode_t new_file_mode = kUsualNewFileMode)
      : new_file_mode_(new_file_mode) {}

  // As with open(2), `mode` matters only when `flags` ask for a file to be created.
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
  // An id of -1 leaves that half unchanged, as in chown(2); OpenSharedLog counts on this to set a
  // group alone.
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
  // Answers the stored value without asking for the umask again, so a umask changed later has no
  // effect here. TextFile::TryRewrite passes it on when it creates a file.
  mode_t NewFileMode() const override { return new_file_mode_; }

 private:
  // Set by the constructor alone; 0644 when none is given.
  mode_t new_file_mode_;
};

}  // namespace hord
