/*
 * Finds the other processes that hold a given file open by walking /proc. Each numeric folder
 * there is a process, and each numeric entry in its fd folder leads to an open file, whose
 * identity is compared with the one sought. Processes whose folders cannot be read are passed
 * over, so an empty list does not prove that no one has the file.
 */
#include "platform/open_holders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>

namespace hord {
namespace {

using Folder = std::unique_ptr<DIR, int (*)(DIR*)>;

Folder OpenFolder(const std::string& path) { return Folder(::opendir(path.c_str()), ::closedir); }

bool IsNumber(const char* text) {
  if (*text == '\0') return false;
  for (; *text != '\0'; ++text) {
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

bool HasOpen(const std::string& fd_folder, const FileIdentity& file) {
  Folder folder = OpenFolder(fd_folder);
  if (!folder) return false;
  while (const dirent* entry = ::readdir(folder.get())) {
    if (!IsNumber(entry->d_name)) continue;
    struct stat info;
    // stat follows the entry to the open file itself, so a file renamed since it was opened still
    // matches. A descriptor closed during the walk just fails here and is skipped.
    if (::stat((fd_folder + "/" + entry->d_name).c_str(), &info) == 0 &&
        FileIdentity::Of(info) == file) {
      return true;
    }
  }
  return false;
}

// Empty when the process has ended or its name cannot be read.
std::string CommandOf(const std::string& process_folder) {
  std::string command;
  std::getline(std::ifstream(process_folder + "/comm"), command);
  return command;
}

}  // namespace

std::vector<OpenHolder> ProcessesWithFileOpen(const FileIdentity& file) {
  std::vector<OpenHolder> holders;
  Folder processes = OpenFolder("/proc");
  if (!processes) return holders;
  const pid_t own = ::getpid();
  while (const dirent* entry = ::readdir(processes.get())) {
    if (!IsNumber(entry->d_name)) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(entry->d_name));
    const std::string folder = std::string("/proc/") + entry->d_name;
    if (pid != own && HasOpen(folder + "/fd", file)) holders.push_back({pid, CommandOf(folder)});
  }
  // readdir promises no order.
  std::sort(holders.begin(), holders.end(),
            [](const OpenHolder& a, const OpenHolder& b) { return a.pid < b.pid; });
  return holders;
}

}  // namespace hord
