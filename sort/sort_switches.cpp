#include "sort/sort_switches.h"

#include <algorithm>
#include <array>
#include <span>

#include "dos/numbers.h"
#include "dos/strings.h"
#include "platform/refusal.h"
#include "sort/pictures.h"
#include "sort/words.h"

namespace hord {
namespace {

enum class ValueKind {
  kNone,     // /ZERO
  kNumber,   // /DAYS:30: digits alone, up to the row's `most`
  kWord,     // /ORDER:DATE-: one of the row's words, in any case
  kAsTyped,  // a file or account name: all after the first colon as typed, case and colons kept
};

struct SwitchValue {
  int32_t number = 0;
  std::string_view text;  // a word upper-cased, or the value as typed
};

using ApplySwitch = void (*)(SortSettings&, const SwitchValue&);

struct SwitchRow {
  std::string_view name;  // the whole name; the slash and its first letter are enough
  ValueKind kind;
  std::string_view written;  // as the lists write it
  ApplySwitch apply;
  std::string_view help = {};                    // a --help line the old usage text lacks
  int32_t most = 0;                              // kNumber: the largest value
  std::string_view unit = {};                    // kNumber: what it counts
  std::span<const std::string_view> words = {};  // kWord: the words it takes
};

constexpr SwitchRow Flag(std::string_view name, std::string_view help, ApplySwitch apply) {
  return {name, ValueKind::kNone, name, apply, help};
}
constexpr SwitchRow Number(std::string_view name, std::string_view written, int32_t most,
                           std::string_view unit, ApplySwitch apply, std::string_view help = {}) {
  return {name, ValueKind::kNumber, written, apply, help, most, unit};
}
constexpr SwitchRow Word(std::string_view name, std::string_view written,
                         std::span<const std::string_view> words, ApplySwitch apply) {
  return {name, ValueKind::kWord, written, apply, {}, 0, {}, words};
}
// For a switch that names a file or an account: `help` says what it does.
constexpr SwitchRow AsTyped(std::string_view name, std::string_view written, std::string_view help,
                            ApplySwitch apply) {
  return {name, ValueKind::kAsTyped, written, apply, help};
}

constexpr std::array<std::string_view, 6> kOrderWords = {"NAME", "NAME+", "NAME-",
                                                         "DATE", "DATE+", "DATE-"};

// The switches, in the order the lists name them. The old four have their lines in the usage
// text; each newer one brings its own.
constexpr std::array kSwitches = {
    Number("/DAYS", "/DAYS:n", kMostPurgeDays, "days",
           [](SortSettings& s, const SwitchValue& v) {
             s.purge_days = static_cast<int16_t>(v.number);
           }),
    // NAME and NAME+ keep an order set before them, as they always did.
    Word("/ORDER", "/ORDER:...", kOrderWords,
         [](SortSettings& s, const SwitchValue& v) {
           if (v.text == "NAME-") s.sort_order = SortOrder::kNameDescending;
           if (v.text == "DATE-") s.sort_order = SortOrder::kDateDescending;
           if (v.text == "DATE" || v.text == "DATE+") s.sort_order = SortOrder::kDateAscending;
         }),
    Number("/SORTBUF", "/SORTBUF:n", kMostSortBuf, "records",
           [](SortSettings& s, const SwitchValue& v) {
             s.sort_buf = static_cast<uint16_t>(v.number);
           }),
    Flag("/ZERO", {}, [](SortSettings& s, const SwitchValue&) { s.purge_zero = true; }),
    Flag("/TEST", " /TEST     = Read and report all, write nothing: what a run would do.",
         [](SortSettings& s, const SwitchValue&) { s.dry_run = true; }),
    Flag("/LIST", " /LIST     = After the report, one line for each account purged.",
         [](SortSettings& s, const SwitchValue&) { s.list_purged = true; }),
    AsTyped("/KEEP", "/KEEP:file",
            " /KEEP:file = Never purge the accounts named in the file, one name a line.",
            [](SortSettings& s, const SwitchValue& v) { s.keep_file = v.text; }),
    AsTyped("/RESTORE", "/RESTORE:name",
            " /RESTORE:name = Only put the account back: its latest copy in the .PRG file.",
            [](SortSettings& s, const SwitchValue& v) { s.restore_name = v.text; }),
    AsTyped("/FROM", "/FROM:file",
            " /FROM:file = The file /RESTORE takes the account from instead (the .BAK, say).",
            [](SortSettings& s, const SwitchValue& v) { s.restore_from = v.text; }),
    Number(
        "/WAIT", "/WAIT:n", kMostWaitSeconds, "seconds",
        [](SortSettings& s, const SwitchValue& v) { s.wait_seconds = v.number; },
        " /WAIT:n   = Seconds to wait for the door to let go of the bank. Default=60"),
};

// The slash and the first letter must tell the switches apart, since cron lines use them alone.
constexpr bool ShortFormsDiffer() {
  for (size_t i = 0; i < kSwitches.size(); ++i) {
    for (size_t j = i + 1; j < kSwitches.size(); ++j) {
      if (kSwitches[i].name.substr(0, 2) == kSwitches[j].name.substr(0, 2)) return false;
    }
  }
  return true;
}
static_assert(ShortFormsDiffer(), "two switches begin with the same letter");

constexpr size_t kDigitsScanLimit = 128;  // as far as DigitsValue reads

// The value of a switch's digits, refused when above `most`. DigitsValue gives 0 for a number
// beyond 32 bits, which is too large as well.
int32_t NumberValue(const std::string& argument, std::string_view value, int32_t most,
                    std::string_view unit) {
  // Read by its digits alone, "-5" would purge the accounts idle for more than 5 days and a
  // typed "3O" those idle for more than 3: a value of anything but digits is refused.
  if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw Refusal("Refused: " + argument + " is not a whole number of " + std::string(unit) +
                  ". Nothing was changed.");
  }
  int32_t number = DigitsValue(value);
  std::string_view scanned = value.substr(0, kDigitsScanLimit);
  bool beyond_32_bits = number == 0 && std::any_of(scanned.begin(), scanned.end(),
                                                   [](char c) { return c >= '1' && c <= '9'; });
  if (beyond_32_bits || number > most) {
    throw Refusal("Refused: " + argument + " is more than " +
                  TrimBoth(FormatPictureLong("###,###", most)) + " " + std::string(unit) +
                  ". Nothing was changed.");
  }
  return number;
}

const SwitchRow* RowOf(std::string_view word) {
  for (const SwitchRow& row : kSwitches) {
    if (word.size() >= 2 && row.name.starts_with(word)) return &row;
  }
  return nullptr;
}

std::string WordList(std::span<const std::string_view> words) {
  std::string list;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
    list += words[i];
  }
  return list;
}

Refusal Refused(std::string_view before, const std::string& argument, std::string_view after) {
  return Refusal(std::string(before), argument, std::string(after));
}

// The refusal of one switch, or nothing when `raw` is a switch whose setting is now made.
std::optional<Refusal> ReadSwitch(const std::string& raw, SortSettings& settings) {
  static const DelimiterSet kColon = Delimiters(":");
  const std::string argument = UpperString(raw);
  const size_t colon = argument.find(':');
  const SwitchRow* row = RowOf(std::string_view(argument).substr(0, colon));
  if (row == nullptr) return Refused("Unknown switch: ", raw, "");
  const bool has_value = colon != std::string::npos;
  SwitchValue value;
  std::string word;  // kept alive for `value.text`
  switch (row->kind) {
    case ValueKind::kNone:
      if (has_value) {
        return Refused("Switch takes no value: ", raw,
                       " (write " + std::string(row->written) + ")");
      }
      break;
    case ValueKind::kNumber:
    case ValueKind::kWord:
      word = NthWord(2, argument, kColon);
      value.text = word;
      break;
    case ValueKind::kAsTyped:
      if (has_value) value.text = std::string_view(raw).substr(colon + 1);
      break;
  }
  if (row->kind != ValueKind::kNone && value.text.empty()) {
    return Refused("Switch without its value: ", raw, " (write " + std::string(row->written) + ")");
  }
  if (row->kind == ValueKind::kNumber)
    value.number = NumberValue(argument, word, row->most, row->unit);
  if (row->kind == ValueKind::kWord &&
      std::find(row->words.begin(), row->words.end(), value.text) == row->words.end()) {
    return Refused("Unknown switch value: ", raw, " (" + WordList(row->words) + ")");
  }
  row->apply(settings, value);
  return std::nullopt;
}

}  // namespace

SwitchReading ParseSwitches(const std::vector<std::string>& switches) {
  SwitchReading reading;
  for (const std::string& raw : switches) {
    if (raw.empty() || (raw[0] != '/' && raw[0] != '-')) {
      reading.ignored.push_back(raw);
      continue;
    }
    if (std::optional<Refusal> refusal = ReadSwitch(raw, reading.settings)) {
      reading.refusal.emplace(*refusal);
      return reading;
    }
  }
  return reading;
}

std::string SwitchList() {
  std::string list;
  for (const SwitchRow& row : kSwitches) {
    if (!list.empty()) list += ", ";
    list += row.written;
  }
  return list;
}

std::vector<std::string_view> NewerSwitchLines() {
  std::vector<std::string_view> lines;
  for (const SwitchRow& row : kSwitches) {
    if (!row.help.empty()) lines.push_back(row.help);
  }
  return lines;
}

}  // namespace hord
