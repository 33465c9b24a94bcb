// The settings of one HordSort run and the switches that set them.
//
// Switches are upper-cased and recognised by their first two characters; a value is the text
// after the first colon (up to the next one), read by its digits alone:
//   /D  /DAYS:xxx      purge accounts idle more than xxx days (0: no age purge)
//   /O  /ORDER:xxx     NAME-, DATE or DATE+, DATE- (NAME and NAME+ change nothing)
//   /S  /SORTBUF:xxxx  the element limit of the sort (0: the largest, 65,535)
//   /Z  /ZERO          purge accounts with neither time nor bytes
//   /T  /TEST          a dry run: everything read and reported, no file created or changed
//   /L  /LIST          after the report, one line per purged account
// A later switch overrides an earlier one; anything else is ignored (see IgnoredArguments).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hord {

enum class SortOrder : int16_t {
  kNameAscending = 1,
  kNameDescending = 2,
  kDateAscending = 3,
  kDateDescending = 4,
};

struct SortSettings {
  uint16_t sort_buf = 2000;
  int16_t purge_days = 0;
  SortOrder sort_order = SortOrder::kNameAscending;
  bool purge_zero = false;
  bool dry_run = false;
  bool list_purged = false;

  bool operator==(const SortSettings&) const = default;
};

inline constexpr int32_t kMostPurgeDays = 32'767;
inline constexpr int32_t kMostSortBuf = 65'535;

// The switches that follow the data bank name. A /DAYS or /SORTBUF value too large for its
// setting is refused (`Refusal`) rather than wrapped.
SortSettings ParseSwitches(const std::vector<std::string>& switches);

// Each switch by the two characters that recognise it, and as the operator is told to write it.
struct SwitchName {
  std::string_view head;
  std::string_view written;
};
inline constexpr std::array<SwitchName, 6> kSwitchNames = {{
    {"/D", "/DAYS:n"},
    {"/O", "/ORDER:..."},
    {"/S", "/SORTBUF:n"},
    {"/Z", "/ZERO"},
    {"/T", "/TEST"},
    {"/L", "/LIST"},
}};

// The arguments, as typed, that no switch recognises: "--days=365" and the like.
std::vector<std::string> IgnoredArguments(const std::vector<std::string>& switches);
// "/DAYS:n, /ORDER:..., /SORTBUF:n, /ZERO, /TEST, /LIST"
std::string SwitchList();

}  // namespace hord
