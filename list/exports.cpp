#include "list/exports.h"

#include "list/account_fields.h"

namespace hord {
namespace {

bool NeedsQuotes(std::string_view value) {
  for (char c : value) {
    if (c == ',' || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

void AppendCsvField(std::string& out, std::string_view value) {
  if (!NeedsQuotes(value)) {
    out += value;
    return;
  }
  out += '"';
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendJsonString(std::string& out, std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : value) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendCsvRow(std::string& out, const std::vector<ExportField>& fields, bool header) {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendCsvField(out, header ? fields[i].key : std::string_view(fields[i].value));
  }
  out += "\r\n";
}

void AppendJsonObject(std::string& out, const std::vector<ExportField>& fields) {
  out += '{';
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendJsonString(out, fields[i].key);
    out += ':';
    if (fields[i].is_text) {
      AppendJsonString(out, fields[i].value);
    } else {
      out += fields[i].value;
    }
  }
  out += "}\n";
}

}  // namespace

BankScan WriteExport(ExportFormat format, const std::string& bank, bool with_passwords,
                     DateReader& dates, Utf8Sink& out) {
  AccountFields fields(with_passwords);
  BufferedWriter writer(out);
  if (format == ExportFormat::kCsv) AppendCsvRow(writer.buffer(), fields.fields(), true);
  BankScan scan = ScanBank(bank, [&](int32_t number, const AccountRecord& record) {
    const auto& row = fields.Of(record, number, dates);
    if (format == ExportFormat::kCsv) {
      AppendCsvRow(writer.buffer(), row, false);
    } else {
      AppendJsonObject(writer.buffer(), row);
    }
    writer.MaybeFlush();
  });
  writer.Flush();
  return scan;
}

}  // namespace hord
