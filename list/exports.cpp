#include "list/exports.h"

#include "account_text/buffered_writer.h"

namespace hord {

BankScan WriteExport(FileSystem& files, ExportFormat format, const std::string& bank,
                     bool with_passwords, DateReader& dates, TextSink& out,
                     const WhereFilter& where) {
  FieldTexts texts(dates);
  BufferedWriter writer(out);
  if (format == ExportFormat::kCsv) AppendCsvHeader(writer.buffer(), with_passwords, texts);
  BankScan scan = ScanBank(files, bank, [&](int32_t number, const AccountRecord& stored) {
    if (!where.Matches(stored, number)) return;
    AccountRecord record = stored;
    record.Normalise();
    AppendExportRow(format, writer.buffer(), record, number, with_passwords, texts);
    writer.MaybeFlush();
  });
  writer.Flush();
  return scan;
}

}  // namespace hord
