#include "list/exports.h"

#include <array>
#include <charconv>
#include <cstring>

#include "list/account_fields.h"

namespace hord {
namespace {

// More than the longest row of either format: every text field as escaped glyphs, every key.
constexpr size_t kMaxRow = 4096;

template <class Special>
bool Holds(std::string_view text, Special special) {
  for (char c : text) {
    if (special(c)) return true;
  }
  return false;
}

bool IsQuote(char c) { return c == '"'; }
bool IsCsvSpecial(char c) { return c == '"' || c == ','; }
bool IsJsonSpecial(char c) { return c == '"' || c == '\\'; }

// Writes fields one after another into a row's room.
class RowText {
 public:
  explicit RowText(char* room) : start_(room), at_(room) {}
  bool empty() const { return at_ == start_; }
  char* end() const { return at_; }

  void Put(char c) { *at_++ = c; }
  void Put(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer, which memcpy must not get
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void PutNumber(int64_t value) { at_ = std::to_chars(at_, at_ + 24, value).ptr; }
  // Record bytes as glyphs, each of the bytes `special` picks led by `lead` (CSV doubles its
  // quotes, JSON escapes quotes and backslashes). A special byte's glyph is the byte itself.
  template <class Special>
  void PutGlyphs(std::string_view cp437, Special special, char lead) {
    if (!Holds(cp437, special)) {
      at_ = PutRecordText(at_, cp437);
      return;
    }
    for (char c : cp437) {
      if (special(c)) Put(lead);
      at_ = PutRecordText(at_, std::string_view(&c, 1));
    }
  }

 private:
  char* start_;
  char* at_;
};

// RFC 4180: fields quoted where they hold a comma or a quote (a line end in a name is a glyph
// by then), CR LF after each row.
class CsvRow {
 public:
  explicit CsvRow(char* room) : row_(room) {}
  void Number(std::string_view, int64_t value) {
    Separate();
    row_.PutNumber(value);
  }
  void Text(std::string_view, std::string_view cp437) {
    Separate();
    const bool quoted = Holds(cp437, IsCsvSpecial);
    if (quoted) row_.Put('"');
    row_.PutGlyphs(cp437, IsQuote, '"');
    if (quoted) row_.Put('"');
  }
  void Ascii(std::string_view, std::string_view text, bool) {
    Separate();
    row_.Put(text);
  }
  char* End() {
    row_.Put("\r\n");
    return row_.end();
  }

 private:
  void Separate() {
    if (!row_.empty()) row_.Put(',');
  }
  RowText row_;
};

// The header row: each field's key.
class CsvHeader {
 public:
  explicit CsvHeader(char* room) : row_(room) {}
  void Number(std::string_view key, int64_t) { row_.Ascii(key, key, false); }
  void Text(std::string_view key, std::string_view) { row_.Ascii(key, key, false); }
  void Ascii(std::string_view key, std::string_view, bool) { row_.Ascii(key, key, false); }
  char* End() { return row_.End(); }

 private:
  CsvRow row_;
};

// One JSON object per line; the glyphs hold no control character, so only quotes and
// backslashes need escapes.
class JsonRow {
 public:
  explicit JsonRow(char* room) : row_(room) {}
  void Number(std::string_view key, int64_t value) {
    Key(key);
    row_.PutNumber(value);
  }
  void Text(std::string_view key, std::string_view cp437) {
    Key(key);
    row_.Put('"');
    row_.PutGlyphs(cp437, IsJsonSpecial, '\\');
    row_.Put('"');
  }
  void Ascii(std::string_view key, std::string_view text, bool quoted) {
    Key(key);
    if (quoted) row_.Put('"');
    row_.Put(text);
    if (quoted) row_.Put('"');
  }
  char* End() {
    row_.Put("}\n");
    return row_.end();
  }

 private:
  void Key(std::string_view key) {
    row_.Put(row_.empty() ? '{' : ',');
    row_.Put('"');
    row_.Put(key);
    row_.Put("\":");
  }
  RowText row_;
};

template <class Format>
void AppendRow(std::string& out, char* room, const AccountRecord& record, int32_t number,
               bool with_passwords, FieldTexts& texts) {
  Format format(room);
  VisitFields(format, record, number, with_passwords, texts);
  out.append(room, format.End());
}

}  // namespace

BankScan WriteExport(ExportFormat format, const std::string& bank, bool with_passwords,
                     DateReader& dates, Utf8Sink& out) {
  FieldTexts texts(dates);
  BufferedWriter writer(out);
  std::array<char, kMaxRow> room;
  if (format == ExportFormat::kCsv) {
    AppendRow<CsvHeader>(writer.buffer(), room.data(), AccountRecord::Empty(), 0, with_passwords,
                         texts);
  }
  BankScan scan = ScanBank(bank, [&](int32_t number, const AccountRecord& stored) {
    AccountRecord record = stored;
    record.Normalise();
    if (format == ExportFormat::kCsv) {
      AppendRow<CsvRow>(writer.buffer(), room.data(), record, number, with_passwords, texts);
    } else {
      AppendRow<JsonRow>(writer.buffer(), room.data(), record, number, with_passwords, texts);
    }
    writer.MaybeFlush();
  });
  writer.Flush();
  return scan;
}

}  // namespace hord
