// The accounts a sort keeps whatever the purge rules say of them (the sysop's and the
// co-sysops', say): a text file of account names, one a line. A line keeps every account it
// finds by any of the steps of name_match.h, so that a keep list never stops a nightly run on a
// name typed in another case; the run lists those found only with case ignored. Deleted
// records are no account: they still go, and a line "*" finds nothing.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bank/name_match.h"
#include "platform/files/file_name.h"

namespace hord {

class KeepList {
 public:
  KeepList() = default;  // keeps nothing

  // Reads the file (found as `FileName` finds names). Spaces and tabs around a name are
  // dropped, empty lines passed over. A line is UTF-8 (code page 437 under `typed_in_cp437`),
  // and one that is not UTF-8 is code page 437; a file that begins with a byte-order mark is
  // UTF-8 throughout. Raises the run-time error when the file cannot be read, and refuses
  // (`Refusal`) UTF-16 text, whose lines would keep no account.
  static KeepList Read(FileSystem& files, const FileName& file, bool typed_in_cp437);

  // The closest step by which a line finds the stored name; kNone when no line does.
  NameStep Match(std::string_view stored_name) const;
  // The same as `Match` != kNone, in one look-up: every name a line finds, it finds with case
  // ignored.
  bool Holds(std::string_view stored_name) const;
  bool empty() const { return names_.empty(); }
  // The lines in code page 437, in the file's order, each once.
  const std::vector<std::string>& names() const { return names_; }
  // The file's name as messages show it.
  const std::string& shown() const { return shown_; }

 private:
  std::vector<std::string> names_;
  std::set<std::string, std::less<>> exact_;
  std::set<std::string, std::less<>> upper_cased_;
  std::set<std::string, std::less<>> folded_;
  std::string shown_;
};

// Which lines of a keep list found an account, noted as a run meets the accounts.
class KeepTally {
 public:
  explicit KeepTally(const KeepList& keep) : keep_(keep) {}

  // A live account the list holds.
  void Note(std::string_view stored_name);
  // The lines that found no account, in the file's order.
  std::vector<std::string> NotMet() const;
  int32_t met_count() const;

 private:
  const KeepList& keep_;
  std::set<std::string, std::less<>> folded_met_;
};

}  // namespace hord
