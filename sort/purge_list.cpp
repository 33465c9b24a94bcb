#include "sort/purge_list.h"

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
