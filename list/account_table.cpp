/*
 * Writes a heading and one aligned line per picked account, in a single pass over the bank. Rows
 * gather in one buffer, which is offered for flushing after each row and emptied at the end.
 */
#include "list/account_table.h"

#include <cstdio>

#include "account_text/buffered_writer.h"
#include "dos/strings.h"

namespace hord {
namespace {

constexpr int16_t kNameWidth = 25;

std::string LastOnText(std::string_view date, DateReader& dates) {
  if (IsBlankDate(date)) return "blank";
  std::string iso = dates.IsoText(date);
  return iso.empty() ? "invalid" : iso;
}

void AppendRow(std::string& out, int32_t number, const AccountRecord& stored, DateReader& dates) {
  // Only this copy is normalised; the filter has already judged the record with its values as
  // stored.
  AccountRecord record = stored;
  record.Normalise();
  char text[128];
  std::snprintf(text, sizeof text, "%7d  ", number);
  out += text;
  // Padding comes before the conversion, so the width of 25 counts record bytes and not what they
  // turn into.
  AppendRecordText(out, PadRight(record.NameView(), kNameWidth));
  if (record.NameView() == "*") {
    out += "  (deleted slot)\n";
    return;
  }
  std::snprintf(text, sizeof text, "  %6d  %11d  %-10s  %7u  %7u  ", record.TimeBalance(),
                record.ByteBalance(),
                LastOnText(record.DateField(AccountRecord::Date::kLastOn), dates).c_str(),
                record.TimeCharges(), record.ByteCharges());
  out += text;
  const char novice = static_cast<char>(record.NoviceMode());
  AppendRecordText(out, std::string_view(&novice, 1));
  out += '\n';
}

}  // namespace

BankScan WriteAccountTable(FileSystem& files, const std::string& bank, DateReader& dates,
                           TextSink& out, const WhereFilter& where) {
  BufferedWriter writer(out);
  // The heading's widths must match AppendRow: " Record  " takes 9 columns, as do a 7-wide number
  // and two spaces.
  writer.buffer() += " Record  " + PadRight("Name", kNameWidth) +
                     "    Time        Bytes  Last On     TimeChg  ByteChg  Novice\n";
  BankScan scan = ScanBank(files, bank, [&](int32_t number, const AccountRecord& record) {
    if (!where.Matches(record, number)) return;
    AppendRow(writer.buffer(), number, record, dates);
    writer.MaybeFlush();
  });
  writer.Flush();
  return scan;
}

}  // namespace hord
