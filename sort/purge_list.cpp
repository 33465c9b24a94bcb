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
      break;
  }
  return {};
}

void WritePurgeList(TextSink& out, const std::vector<PurgedAccount>& accounts, int32_t today) {
  if (accounts.empty()) {
    out.Write("Accounts purged: none");
    out.Write(kLineEnd);
    return;
  }
  out.Write("Accounts purged:");
  out.Write(kLineEnd);
  out.Write(" Record  " + PadRight("Name", kNameWidth) + "  Last On  Why");
  out.Write(kLineEnd);
  for (const PurgedAccount& account : accounts) {
    out.Write(NumberColumn(account.record_number) + "  ");
    out.WriteGlyphs(PadRight(account.name, kNameWidth) + "  " + PadRight(account.last_on_date, 6));
    out.Write("   " + PurgeReason(account, today));
    out.Write(kLineEnd);
  }
}

}  // namespace hord
