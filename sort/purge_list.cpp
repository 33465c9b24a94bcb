/*
 * Turns purged and kept accounts into text in two forms: a list in aligned columns written to a
 * sink, and change log lines handed one at a time to a callback. Both forms start from the same
 * account entries and share the wording for a blank or invalid date, while an idle or zero account
 * is worded differently in each. Day counts come from the `today` the caller passes, not from a
 * clock, so it has to be the day the purge was judged by.
 */
#include "sort/purge_list.h"

#include <algorithm>
#include <charconv>

#include "bank/account_changes.h"
#include "dos/numbers.h"
#include "dos/strings.h"
#include "platform/text_sink.h"

namespace hord {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int16_t kNameWidth = 25;

// Right-aligned in 7 columns, the width of " Record" in the heading; a longer number is not cut
// but pushes the rest of its line right.
std::string NumberColumn(int32_t number) {
  std::string text = LongToText(number);
  return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

// The trail's numbers are written in place: a purge of a whole bank writes tens of thousands.
void AppendNumber(std::string& out, int64_t value, size_t digits = 1) {
  // The longest int64_t takes 20 characters with its sign, so the conversion always fits and its
  // error code need not be looked at.
  char text[24];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  const auto size = static_cast<size_t>(end - text);
  // Zeros go in front up to `digits`: month 3 with 2 digits becomes "03".
  if (size < digits) out.append(digits - size, '0');
  out.append(text, size);
}

void AppendIsoDate(std::string& out, int32_t day_number) {
  const CalendarDate date = DateOfDayNumber(day_number);
  AppendNumber(out, date.year, 4);
  out += '-';
  AppendNumber(out, date.month, 2);
  out += '-';
  AppendNumber(out, date.day, 2);
}

bool IsBlank(std::string_view date) { return date.find_first_not_of(' ') == date.npos; }

void WriteAccountLines(TextSink& out, std::string_view title, std::string_view why,
                       const std::vector<PurgedAccount>& accounts, int32_t today) {
  // With no accounts the title still appears, followed by "none", and the column heading is left
  // out.
  if (accounts.empty()) {
    out.Write(std::string(title) + " none");
    out.Write(kLineEnd);
    return;
  }
  out.Write(title);
  out.Write(kLineEnd);
  out.Write(" Record  " + PadRight("Name", kNameWidth) + "  Last On  " + std::string(why));
  out.Write(kLineEnd);
  for (const PurgedAccount& account : accounts) {
    out.Write(NumberColumn(account.record_number) + "  ");
    out.WriteGlyphs(PadRight(account.name(), kNameWidth) + "  " +
                    PadRight(account.last_on_date(), 6));
    // Three spaces, not two: the date has six characters under the seven of "Last On", so this
    // puts the reason right under its heading.
    out.Write("   " + PurgeReason(account, today));
    out.Write(kLineEnd);
  }
}

}  // namespace

PurgedAccount::PurgedAccount(int32_t record_number, std::string_view name,
                             std::string_view last_on_date, RecordFate fate, int32_t last_on_day)
    : record_number(record_number), fate(fate), last_on_day(last_on_day) {
  // Cut to the array's size first, so that the copy below cannot run past it.
  name = name.substr(0, name_.size());
  std::copy(name.begin(), name.end(), name_.begin());
  name_size_ = static_cast<uint8_t>(name.size());
  last_on_date.substr(0, last_on_.size()).copy(last_on_.data(), last_on_.size());
}

std::string PurgeReason(const PurgedAccount& account, int32_t today) {
  switch (account.fate) {
    case RecordFate::kDeleted:
      return "deleted";
    case RecordFate::kZero:
      return "no time and no bytes";
    case RecordFate::kOld:
      // Without a valid day there is nothing to subtract from `today`, so the stored text decides
      // between blank and invalid.
      if (account.last_on_day != kInvalidDay) {
        return "idle for " + LongToText(today - account.last_on_day) + " days";
      }
      return IsBlank(account.last_on_date()) ? "blank date" : "invalid date";
    case RecordFate::kSorted:
    case RecordFate::kKept:
      break;
  }
  return {};
}

// An old account without a valid day falls through to the last branch, where PurgeReason tells
// blank from invalid.
void AppendTrailReason(std::string& out, const PurgedAccount& account, int32_t today) {
  if (account.fate == RecordFate::kOld && account.last_on_day != kInvalidDay) {
    out += "idle since ";
    AppendIsoDate(out, account.last_on_day);
    out += " (";
    AppendNumber(out, today - account.last_on_day);
    out += " days)";
  } else if (account.fate == RecordFate::kZero) {
    out += "zero balances";
  } else {
    out += PurgeReason(account, today);
  }
}

void PurgeTrail::ForEach(const std::function<void(std::string_view line)>& take) const {
  std::string line;
  // A local counter, so each call numbers from the start again. It moves only for accounts that
  // are named: with first_added_ 10, a zero, a deleted and an old account give records 10 and 11.
  int64_t purged_as = first_added_;
  for (const PurgedAccount& account : accounts_) {
    if (account.fate == RecordFate::kDeleted) continue;  // an empty slot, counted
    line.clear();
    line += "account ";
    AppendQuotedName(line, account.name());
    line += " (record ";
    AppendNumber(line, account.record_number);
    line += ") purged, ";
    AppendTrailReason(line, account, today_);
    line += ": record ";
    AppendNumber(line, purged_as++);
    line += " of ";
    line += purged_shown_;
    // `line` is reused for the next account, so `take` must copy the text if it needs it after
    // returning.
    take(line);
  }
}

void WritePurgeList(TextSink& out, const std::vector<PurgedAccount>& accounts, int32_t today) {
  WriteAccountLines(out, "Accounts purged:", "Why", accounts, today);
}

void WriteKeptList(TextSink& out, const KeepList& keep, const std::vector<PurgedAccount>& kept,
                   const std::vector<std::string>& not_met,
                   const std::vector<KeptAccount>& found_ignoring_case, int32_t today) {
  WriteAccountLines(out, "Accounts kept by " + keep.shown() + ":", "Would go as", kept, today);
  for (const std::string& name : not_met) {
    out.Write("Not in the data bank: ");
    out.WriteGlyphs(name);
    out.Write(kLineEnd);
  }
  for (const KeptAccount& account : found_ignoring_case) {
    out.Write("Found with case ignored: ");
    out.WriteGlyphs(account.name);
    out.Write(" (record " + LongToText(account.record_number) + ")");
    out.Write(kLineEnd);
  }
}

}  // namespace hord
