// The accounts a sort keeps whatever the purge rules say of them (the sysop's and the
// co-sysops', say): a text file of account names, one a line, each matched as the account
// editor's search matches a typed name (see account_names.h). Deleted records still go.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file_name.h"

namespace hord {

class KeepList {
 public:
  KeepList() = default;  // keeps nothing

  // Reads the file (found as `FileName` finds names). Spaces and tabs around a name are
  // dropped, empty lines passed over. Raises the run-time error when the file cannot be read.
  static KeepList Read(FileSystem& files, const FileName& file, bool typed_in_cp437);

  // True when the stored name is one of the list's.
  bool Holds(std::string_view stored_name) const { return set_.contains(stored_name); }
  bool empty() const { return names_.empty(); }
  // The names as they are matched, in the file's order, each once.
  const std::vector<std::string>& names() const { return names_; }
  // The file's name as messages show it.
  const std::string& shown() const { return shown_; }

 private:
  std::vector<std::string> names_;
  std::set<std::string, std::less<>> set_;
  std::string shown_;
};

}  // namespace hord
