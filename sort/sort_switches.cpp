#include "sort/sort_switches.h"

#include <algorithm>

#include "dos/numbers.h"
#include "dos/strings.h"
#include "platform/refusal.h"
#include "sort/pictures.h"
#include "sort/words.h"

namespace hord {
namespace {

constexpr size_t kDigitsScanLimit = 128;  // as far as DigitsValue reads

// The value of a switch's digits, refused when above `most`. DigitsValue gives 0 for a number
// beyond 32 bits, which is too large as well.
int32_t SwitchValue(const std::string& argument, const std::string& value, int32_t most,
                    const char* unit) {
  // Read by its digits alone, "-5" would purge the accounts idle for more than 5 days and a
  // typed "3O" those idle for more than 3: a value of anything but digits is refused.
  if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw Refusal("Refused: " + argument + " is not a whole number of " + unit +
                  ". Nothing was changed.");
  }
  int32_t number = DigitsValue(value);
  std::string_view scanned = std::string_view(value).substr(0, kDigitsScanLimit);
  bool beyond_32_bits = number == 0 && std::any_of(scanned.begin(), scanned.end(),
                                                   [](char c) { return c >= '1' && c <= '9'; });
  if (beyond_32_bits || number > most) {
    throw Refusal("Refused: " + argument + " is more than " +
                  TrimBoth(FormatPictureLong("###,###", most)) + " " + unit +
                  ". Nothing was changed.");
  }
  return number;
}

}  // namespace

std::vector<std::string> IgnoredArguments(const std::vector<std::string>& switches) {
  std::vector<std::string> ignored;
  for (const std::string& raw : switches) {
    const std::string head = UpperString(raw).substr(0, 2);
    if (std::none_of(kSwitchNames.begin(), kSwitchNames.end(),
                     [&](const SwitchName& name) { return name.head == head; })) {
      ignored.push_back(raw);
    }
  }
  return ignored;
}

std::string SwitchList() {
  std::string list;
  for (const SwitchName& name : kSwitchNames) {
    if (!list.empty()) list += ", ";
    list += name.written;
  }
  return list;
}

SortSettings ParseSwitches(const std::vector<std::string>& switches) {
  static const DelimiterSet kColon = Delimiters(":");
  SortSettings settings;
  for (const std::string& raw : switches) {
    std::string argument = UpperString(raw);
    std::string_view head = std::string_view(argument).substr(0, 2);
    std::string value = NthWord(2, argument, kColon);
    if (head == "/D") {
      settings.purge_days =
          static_cast<int16_t>(SwitchValue(argument, value, kMostPurgeDays, "days"));
    }
    if (head == "/O") {
      if (value == "NAME-") settings.sort_order = SortOrder::kNameDescending;
      if (value == "DATE-") settings.sort_order = SortOrder::kDateDescending;
      if (value == "DATE" || value == "DATE+") settings.sort_order = SortOrder::kDateAscending;
    }
    if (head == "/S") {
      settings.sort_buf =
          static_cast<uint16_t>(SwitchValue(argument, value, kMostSortBuf, "records"));
    }
    if (head == "/Z") settings.purge_zero = true;
    if (head == "/T") settings.dry_run = true;
    if (head == "/L") settings.list_purged = true;
  }
  return settings;
}

}  // namespace hord
