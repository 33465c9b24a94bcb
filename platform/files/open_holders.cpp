/*
 * Finds processes through the host's /proc: by comparing the file behind each of their descriptors
 * with the one asked for, or by picking the lease lines of that file out of /proc/locks. Whatever
 * cannot be read is left out, so an empty answer does not prove that no one has the file.
 * `OpenHolderWatch` keeps the last answer between polls and chooses between that answer, a check
 * of the known holders and a full look.
 */
#include "platform/files/open_holders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "platform/files/file_descriptor.h"

namespace hord {
namespace {

bool IsNumber(const std::string& text) {
  // all_of is true for an empty text, which std::stol would then throw on.
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool HasOpen(FileSystem& files, const std::string& fd_folder, const FileIdentity& file) {
  std::vector<std::string> descriptors;
  // The descriptors of another user's process usually cannot be listed; that counts as not open,
  // as does a process that has just ended.
  if (files.ListFolder(fd_folder, descriptors).failed()) return false;
  for (const std::string& fd : descriptors) {
    struct stat info;
    // An entry in the fd folder acts as a link to the open file. Following it compares device and
    // inode, so a file renamed since it was opened is still found.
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
  // An empty name tells `LeaseHolders` that the process is gone.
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
    // /proc also holds names that are no process, such as "self" and "meminfo".
    if (!IsNumber(process)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(process));
    const std::string folder = "/proc/" + process;
    if (pid != own && HasOpen(files, folder + "/fd", file)) {
      holders.push_back({pid, CommandOf(files, folder)});
    }
  }
  // A folder is listed in no promised order; sorting gives the same list for the same holders.
  std::sort(holders.begin(), holders.end(),
            [](const OpenHolder& a, const OpenHolder& b) { return a.pid < b.pid; });
  return holders;
}

std::string ProcessList(const std::vector<OpenHolder>& holders) {
  // Meant for at least one holder: an empty list gives "processes " and no more.
  std::string list = holders.size() == 1 ? "process " : "processes ";
  for (size_t i = 0; i < holders.size(); ++i) {
    if (i > 0) list += ", ";
    list += std::to_string(holders[i].pid) + " (" + holders[i].command + ")";
  }
  return list;
}

std::vector<OpenHolder> LeaseHolders(FileSystem& files, const FileIdentity& file) {
  std::vector<OpenHolder> holders;
  FileDescriptor locks;
  if (files.Open("/proc/locks", O_RDONLY | O_CLOEXEC, locks).failed()) return holders;
  std::string text;
  char block[4096];
  for (;;) {
    const FileResult got = locks.ReadFully(block, sizeof block);
    // A failure halfway drops the text read so far, as its last line may be cut.
    if (got.failed()) return holders;
    text.append(block, static_cast<size_t>(got.moved));
    if (got.moved < static_cast<int64_t>(sizeof block)) break;
  }
  // "1: LEASE  ACTIVE    WRITE 2837 fe:00:10989258 0 EOF"; the lines of waiters hold "->".
  char device_inode[64];
  // Device numbers are in hex here, unlike in the mount table, and the inode in decimal. The
  // spaces around them keep inode 98 from matching 989.
  std::snprintf(device_inode, sizeof device_inode, " %02x:%02x:%llu ", major(file.device),
                minor(file.device), static_cast<unsigned long long>(file.inode));
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" LEASE ") == std::string::npos || line.find("->") != std::string::npos) continue;
    const size_t at = line.find(device_inode);
    if (at == std::string::npos) continue;
    // In the line above, `at` is the space before "fe:00", so the search backwards stops at the
    // space before "2837" and the text between the two is the process number.
    const size_t pid_start = line.rfind(' ', at - 1);
    if (pid_start == std::string::npos) continue;
    const std::string pid_text = line.substr(pid_start + 1, at - pid_start - 1);
    if (!IsNumber(pid_text)) continue;
    // A process that ended since the line was read has no name any more, and holds nothing.
    const pid_t pid = static_cast<pid_t>(std::stol(pid_text));
    // The kernel lists /proc/locks a page at a time, counting its place by lines: a lock taken
    // or let go elsewhere between two pages shows a line twice. A process is named once.
    if (std::any_of(holders.begin(), holders.end(),
                    [&](const OpenHolder& holder) { return holder.pid == pid; })) {
      continue;
    }
    std::string command = CommandOf(files, "/proc/" + pid_text);
    if (!command.empty()) holders.push_back({pid, command});
  }
  return holders;
}

bool ProcessHasFileOpen(FileSystem& files, pid_t pid, const FileIdentity& file) {
  return HasOpen(files, "/proc/" + std::to_string(pid) + "/fd", file);
}

// The reference leads to the watch's own list, which the next call may change.
const std::vector<OpenHolder>& OpenHolderWatch::Holders(const FileIdentity& file) {
  const int64_t now = clock_.MonotonicMs();
  // Another file than last time makes the kept list worthless and forces a full look.
  const bool known = looked_ && file == file_;
  // With a full look at 0 ms, a call at 500 repeats its answer, one at 1000 checks the known
  // holders and one at 10000 looks through every process again.
  if (known && now - looked_at_ms_ < kLookEveryMs) return holders_;
  if (known && still_ != nullptr && now - full_look_at_ms_ < kFullLookEveryMs) {
    // Taken before the erase, to tell a list that has just become empty from one that was empty
    // already. The latter stays as it is until the next full look is due.
    const bool anyone_seen = !holders_.empty();
    std::erase_if(holders_,
                  [&](const OpenHolder& holder) { return !still_(files_, holder.pid, file); });
    // Only the short interval starts anew. `full_look_at_ms_` stays, or checks every second would
    // put off the full look for ever and new holders would not be noticed.
    looked_at_ms_ = now;
    // Those seen have all let go, so another keeps the wait going: it is looked for at once.
    if (!holders_.empty() || !anyone_seen) return holders_;
  }
  holders_ = look_(files_, file);
  looked_ = true;
  looked_at_ms_ = full_look_at_ms_ = now;
  file_ = file;
  return holders_;
}

}  // namespace hord
