#include "sort/purge_list.h"

#include <cstdio>

#include "bank/account_changes.h"
#include "dos/numbers.h"
#include "dos/strings.h"
#include "platform/text_sink.h"

namespace hord {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int16_t kNameWidth = 25;

std::string NumberColumn(int32_t number) {
  std::string text = LongToText(number);
  return std::string(text.size() < 7 ? 7 - text.size() : 0, ' ') + text;
}

std::string IsoDate(int32_t day_number) {
  const CalendarDate date = DateOfDayNumber(day_number);
  char text[24];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

bool IsBlank(std::string_view date) { return date.find_first_not_of(' ') == date.npos; }

void WriteAccountLines(TextSink& out, std::string_view title, std::string_view why,
                       const std::vector<PurgedAccount>& accounts, int32_t today) {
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
    out.WriteGlyphs(PadRight(account.name, kNameWidth) + "  " + PadRight(account.last_on_date, 6));
    out.Write("   " + PurgeReason(account, today));
    out.Write(kLineEnd);
  }
}

}  // namespace

std::string PurgeReason(const PurgedAccount& account, int32_t today) {
  switch (account.fate) {
    case RecordFate::kDeleted:
      return "deleted";
    case RecordFate::kZero:
      return "no time and no bytes";
    case RecordFate::kOld:
      if (account.last_on_day != kInvalidDay) {
        return "idle for " + LongToText(today - account.last_on_day) + " days";
      }
      return IsBlank(account.last_on_date) ? "blank date" : "invalid date";
    case RecordFate::kSorted:
    case RecordFate::kKept:
      break;
  }
  return {};
}

std::string TrailReason(const PurgedAccount& account, int32_t today) {
  if (account.fate == RecordFate::kOld && account.last_on_day != kInvalidDay) {
    return "idle since " + IsoDate(account.last_on_day) + " (" +
           LongToText(today - account.last_on_day) + " days)";
  }
  if (account.fate == RecordFate::kZero) return "zero balances";
  return PurgeReason(account, today);
}

std::string PurgeTrailLine(const PurgedAccount& account, int32_t today, int64_t purged_as,
                           std::string_view purged_shown) {
  return "account " + QuotedName(account.name) + " (record " + LongToText(account.record_number) +
         ") purged, " + TrailReason(account, today) + ": record " + std::to_string(purged_as) +
         " of " + std::string(purged_shown);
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
