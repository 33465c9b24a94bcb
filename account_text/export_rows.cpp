#include "account_text/export_rows.h"

#include <array>
#include <charconv>
#include <cstring>

namespace hord {
namespace {

// More than the longest row of either format: every text field as escaped glyphs, every key.
constexpr size_t kMaxRow = 4096;

// What the bytes of a text field ask for, as bits, so that one pass over the field tells
// whether it can be copied as it is (printable ASCII is its own glyph).
enum Needs : uint8_t { kGlyphs = 1, kLead = 2, kCsvQuotes = 4 };
using NeedsTable = std::array<uint8_t, 256>;

// `leads` are the bytes led by an escape; `quoting` those that make CSV quote the field.
constexpr NeedsTable MakeNeeds(std::string_view leads, std::string_view quoting) {
  NeedsTable table{};
  for (int byte = 0; byte < 256; ++byte) {
    if (byte < 0x20 || byte >= 0x7F) table[byte] |= kGlyphs;
    if (leads.find(static_cast<char>(byte)) != std::string_view::npos) table[byte] |= kLead;
    if (quoting.find(static_cast<char>(byte)) != std::string_view::npos) {
      table[byte] |= kCsvQuotes;
    }
  }
  return table;
}
// CSV doubles its quotes; JSON escapes quotes and backslashes.
constexpr NeedsTable kCsvNeeds = MakeNeeds("\"", "\",");
constexpr NeedsTable kJsonNeeds = MakeNeeds("\"\\", "");

uint8_t NeedsOf(std::string_view text, const NeedsTable& table) {
  uint8_t needs = 0;
  for (char c : text) needs |= table[static_cast<uint8_t>(c)];
  return needs;
}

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
  // Record bytes as glyphs, each byte the table marks `kLead` led by `lead`; `needs` is
  // `NeedsOf` the bytes. A byte that needs a lead is its own glyph.
  void PutGlyphs(std::string_view cp437, uint8_t needs, const NeedsTable& table, char lead) {
    if ((needs & (kGlyphs | kLead)) == 0) {
      Put(cp437);
    } else if ((needs & kLead) == 0) {
      at_ = PutRecordText(at_, cp437);
    } else {
      PutLedGlyphs(cp437, table, lead);
    }
  }

 private:
  void PutLedGlyphs(std::string_view cp437, const NeedsTable& table, char lead) {
    for (char c : cp437) {
      if (table[static_cast<uint8_t>(c)] & kLead) Put(lead);
      at_ = PutRecordText(at_, std::string_view(&c, 1));
    }
  }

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
    const uint8_t needs = NeedsOf(cp437, kCsvNeeds);
    const bool quoted = (needs & kCsvQuotes) != 0;
    if (quoted) row_.Put('"');
    row_.PutGlyphs(cp437, needs, kCsvNeeds, '"');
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
    row_.PutGlyphs(cp437, NeedsOf(cp437, kJsonNeeds), kJsonNeeds, '\\');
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
void AppendRow(std::string& out, const AccountRecord& record, int32_t number, bool with_passwords,
               FieldTexts& texts) {
  std::array<char, kMaxRow> room;
  Format format(room.data());
  VisitFields(format, record, number, with_passwords, texts);
  out.append(room.data(), format.End());
}

}  // namespace

void AppendCsvHeader(std::string& out, bool with_passwords, FieldTexts& texts) {
  AppendRow<CsvHeader>(out, AccountRecord::Empty(), 0, with_passwords, texts);
}

void AppendExportRow(ExportFormat format, std::string& out, const AccountRecord& record,
                     int32_t number, bool with_passwords, FieldTexts& texts) {
  if (format == ExportFormat::kCsv) {
    AppendRow<CsvRow>(out, record, number, with_passwords, texts);
  } else {
    AppendRow<JsonRow>(out, record, number, with_passwords, texts);
  }
}

}  // namespace hord
