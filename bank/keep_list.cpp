/*
 * Reads a text file line by line, trims each line, turns it into its search form and keeps each
 * distinct result in a set for lookup and a vector for order.
 */
#include "bank/keep_list.h"

#include "bank/account_names.h"
#include "platform/files/text_file.h"

namespace hord {
namespace {

std::string_view Trimmed(std::string_view line) {
  constexpr std::string_view kBlanks = " \t";
  const size_t first = line.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

KeepList KeepList::Read(FileSystem& files, const FileName& file, bool typed_in_cp437) {
  KeepList list;
  list.shown_ = file.DisplayText();
  TextFile text(files, file);
  text.Reset();
  while (!text.Eof()) {
    const std::string line = text.ReadLine();
    const std::string_view typed = Trimmed(line);
    if (typed.empty()) continue;
    std::string name = SearchName(typed, typed_in_cp437);
    // The set copies the name first, so it is still whole when moved into the vector; a duplicate
    // is added to neither.
    if (list.set_.insert(name).second) list.names_.push_back(std::move(name));
  }
  text.Close();
  return list;
}

}  // namespace hord
