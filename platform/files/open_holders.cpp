#include "platform/files/open_holders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/files/file_descriptor.h"

namespace hord {
namespace {

bool IsNumber(const std::string& text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool HasOpen(FileSystem& files, const std::string& fd_folder, const FileIdentity& file) {
  std::vector<std::string> descriptors;
  if (files.ListFolder(fd_folder, descriptors).failed()) return false;
  for (const std::string& fd : descriptors) {
    struct stat info;
    if (IsNumber(fd) && files.PathStatus(fd_folder + "/" + fd, info).ok() &&
        FileIdentity::Of(info) == file) {
      return true;
    }
  }
  return false;
}

// The first line of the process's comm file.
std::string CommandOf(FileSystem& files, const std::string& process_folder) {
  FileDescriptor comm;
  if (files.Open(process_folder + "/comm", O_RDONLY | O_CLOEXEC, comm).failed()) return {};
  char text[64];
  FileResult got = comm.ReadFully(text, sizeof text);
  std::string command(text, got.failed() ? 0 : static_cast<size_t>(got.moved));
  return command.substr(0, command.find('\n'));
}

}  // namespace

std::vector<OpenHolder> ProcessesWithFileOpen(FileSystem& files, const FileIdentity& file) {
  std::vector<OpenHolder> holders;
  std::vector<std::string> processes;
  if (files.ListFolder("/proc", processes).failed()) return holders;
  const pid_t own = ::getpid();
  for (const std::string& process : processes) {
    if (!IsNumber(process)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(process));
    const std::string folder = "/proc/" + process;
    if (pid != own && HasOpen(files, folder + "/fd", file)) {
      holders.push_back({pid, CommandOf(files, folder)});
    }
  }
  std::sort(holders.begin(), holders.end(),
            [](const OpenHolder& a, const OpenHolder& b) { return a.pid < b.pid; });
  return holders;
}

const std::vector<OpenHolder>& OpenHolderWatch::Holders(const FileIdentity& file) {
  const int64_t now = clock_.MonotonicMs();
  if (!looked_ || file != file_ || now - looked_at_ms_ >= kLookEveryMs) {
    holders_ = ProcessesWithFileOpen(files_, file);
    looked_ = true;
    looked_at_ms_ = now;
    file_ = file;
  }
  return holders_;
}

}  // namespace hord
