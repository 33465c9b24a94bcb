#include "bank/keep_list.h"

#include <algorithm>
#include <array>

#include "platform/cp437.h"
#include "platform/files/text_file.h"
#include "platform/refusal.h"

namespace hord {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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
  bool first = true;
  bool says_utf8 = false;
  while (!text.Eof()) {
    const std::string line = text.ReadLine();
    std::string_view typed = line;
    // Editors on Windows save a keep list with a byte-order mark: the file is UTF-8, whatever
    // --cp437 says, and the mark is no part of the first name.
    if (first && typed.starts_with(kByteOrderMark)) {
      typed.remove_prefix(kByteOrderMark.size());
      says_utf8 = true;
    }
    // Notepad's "Unicode": read as bytes, no line would find the account it names, and every
    // account the list is there to keep would be purged.
    if (first && (typed.starts_with("\xFF\xFE") || typed.starts_with("\xFE\xFF"))) {
      text.Close();
      throw Refusal("Refused: the keep list ", list.shown_,
                    " is UTF-16 text; save it as UTF-8 (or plain text). Nothing was changed.");
    }
    first = false;
    typed = Trimmed(typed);
    if (typed.empty()) continue;
    // A line that is no UTF-8 is as a DOS editor saves it: code page 437 bytes.
    TypedName name(typed, !says_utf8 && (typed_in_cp437 || !IsUtf8(typed)));
    if (!list.exact_.insert(name.cp437()).second) continue;
    list.upper_cased_.insert(name.upper_cased());
    list.folded_.insert(name.folded());
    list.names_.push_back(name.cp437());
  }
  text.Close();
  return list;
}

// Every record of a sort is asked, so the answer costs no allocation.
bool KeepList::Holds(std::string_view stored_name) const {
  if (names_.empty() || stored_name == "*") return false;
  std::array<char, 256> folded;
  const size_t size = std::min(stored_name.size(), folded.size());
  for (size_t i = 0; i < size; ++i) {
    folded[i] = static_cast<char>(FoldedChar(static_cast<uint8_t>(stored_name[i])));
  }
  return folded_.contains(std::string_view(folded.data(), size));
}

NameStep KeepList::Match(std::string_view stored_name) const {
  if (!Holds(stored_name)) return NameStep::kNone;
  if (exact_.contains(stored_name)) return NameStep::kExact;
  if (upper_cased_.contains(stored_name)) return NameStep::kUpperCased;
  return NameStep::kCaseIgnored;
}

void KeepTally::Note(std::string_view stored_name) { folded_met_.insert(FoldedName(stored_name)); }

std::vector<std::string> KeepTally::NotMet() const {
  std::vector<std::string> lines;
  for (const std::string& line : keep_.names()) {
    if (!folded_met_.contains(FoldedName(line))) lines.push_back(line);
  }
  return lines;
}

int32_t KeepTally::met_count() const {
  return static_cast<int32_t>(keep_.names().size() - NotMet().size());
}

}  // namespace hord
