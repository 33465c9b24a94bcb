/*
 * Checks a data bank in one pass and reports each finding as a line of text, then a summary.
 * Blocks of records go through a Checker, which looks at the length byte, counters, dates and name
 * of each and remembers names across the whole bank to spot twins. Findings about the file itself
 * follow the scan, when the record count and any partial record are known. Every finding passes
 * through one method that applies the filter, writes the line and raises the count, so the summary
 * agrees with the lines above it.
 */
#include "list/bank_check.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "account_text/buffered_writer.h"
#include "bank/data_bank.h"
#include "list/name_index.h"

namespace hord {
namespace {

// The fields of a kind, in record order, picked from the record's description.
template <size_t kCount>
constexpr std::array<AccountField, kCount> FieldsWhere(bool (*wanted)(const RecordField&)) {
  // kCount must come from CountWhere with the same test: too large a count would leave default
  // fields at the end, too small a one would drop the last matches.
  std::array<AccountField, kCount> fields{};
  size_t found = 0;
  for (AccountField field : kEveryAccountField) {
    if (wanted(FieldOf(field)) && found < kCount) fields[found++] = field;
  }
  return fields;
}
constexpr size_t CountWhere(bool (*wanted)(const RecordField&)) {
  size_t count = 0;
  for (const RecordField& f : kAccountFields) count += wanted(f) ? 1 : 0;
  return count;
}

constexpr bool IsDate(const RecordField& f) { return f.kind == FieldKind::kDate; }
// The 16-bit counters are looked at before ByteBalance, as the report has always listed them.
constexpr bool IsCounter16(const RecordField& f) { return IsCounter(f.kind) && f.width == 2; }
constexpr bool IsCounter32(const RecordField& f) { return IsCounter(f.kind) && f.width == 4; }

// Counted and picked at compile time from the record's description, so the lists hold no field
// numbers of their own to keep in step.
constexpr auto kDates = FieldsWhere<CountWhere(IsDate)>(IsDate);
constexpr auto kCounters16 = FieldsWhere<CountWhere(IsCounter16)>(IsCounter16);
constexpr auto kCounters32 = FieldsWhere<CountWhere(IsCounter32)>(IsCounter32);

// Control bytes (an ESC sequence among them), 7F and FF: no key of the name search gives them.
// The letters above 7F are typed as code page 437.
bool HasUntypableByte(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, a letter such as 81 hex would compare as -127 and pass for a control
    // byte; the cast prevents that.
    const uint8_t byte = static_cast<uint8_t>(c);
    return byte < 0x20 || byte == 0x7F || byte == 0xFF;
  });
}

// The search upper-cases a to z alone: a name holding one of them is never what it looks for.
// The small letters above 7F it leaves as typed, so they match as stored.
bool HasSmallLetter(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

enum FindingClass { kDamage, kNote };

// Carries the state of one scan. Record sets number_ and picked_ before any check runs, and
// Finding relies on both.
class Checker {
 public:
  Checker(DateReader& dates, int32_t today, const WhereFilter& where, BufferedWriter& writer)
      : dates_(dates), today_(today), where_(where), writer_(writer) {}

  // Each name's slot and dates' slots are fetched this many records before it is looked up.
  static constexpr size_t kAhead = 8;

  void Reserve(int32_t records) { names_.Reserve(records); }

  // `ahead` is a ring of eight slots: record 0 uses slot 0, which is then refilled for record 8.
  // The ring starts afresh with each block, so nothing is prepared across a block's end.
  void Block(int32_t first, const AccountRecord* records, size_t count) {
    std::array<NameIndex::Prepared, kAhead> ahead;
    for (size_t i = 0; i < count && i < kAhead; ++i) PrepareAt(ahead[i], records[i]);
    for (size_t i = 0; i < count; ++i) {
      Record(first + static_cast<int32_t>(i), records[i], ahead[i % kAhead]);
      // The refill must wait until Record has used the slot, since it overwrites what was prepared
      // for record i.
      if (i + kAhead < count) PrepareAt(ahead[i % kAhead], records[i + kAhead]);
    }
  }

  void Record(int32_t number, const AccountRecord& record, const NameIndex::Prepared& name) {
    number_ = number;
    // A record --where leaves out is still looked at, so that a twin of its name is found.
    picked_ = where_.Matches(record, number);
    picked_count_ += picked_ ? 1 : 0;
    // The raw byte is tested, not the length of the name view: 25 passes, 26 is damage.
    const uint8_t name_length = record.bytes()[FieldOf(AccountField::kName).offset];
    if (name_length > AccountRecord::kNameCapacity) {
      Finding(kDamage, "name length byte " + std::to_string(name_length) + " is above 25");
    }
    Counters(record);
    Dates(record);
    // A deleted slot skips the name checks, or every second "*" would be reported as a twin. Its
    // counters and dates are still checked.
    if (record.NameView() != "*") Name(record, name);
  }

  void Finding(FindingClass kind, const std::string& text) {
    // Number 0 marks a finding about the file, which the filter never silences. A finding of a
    // record left out is neither written nor counted.
    if (number_ > 0 && !picked_) return;
    std::string& out = writer_.buffer();
    if (number_ > 0) out += "Record " + std::to_string(number_) + ": ";
    out += kind == kDamage ? "damage: " : "note: ";
    out += text;
    out += '\n';
    writer_.MaybeFlush();
    ++(kind == kDamage ? found_.damage : found_.notes);
  }

  void SetRecordNumber(int32_t number) { number_ = number; }
  const CheckFindings& found() const { return found_; }
  int32_t picked_count() const { return picked_count_; }

 private:
  // Nearly every record is clean: one pass without branches tells, before any is looked at.
  static bool CountersLookClean(const AccountRecord& record) {
    // This pass must suspect whatever Counter would report, because a record called clean is not
    // looked at again. A needless suspicion costs only time.
    bool suspect = false;
    for (AccountField field : kCounters16) {
      const uint16_t raw = LoadU16(&record.bytes()[FieldOf(field).offset]);
      suspect |= raw == static_cast<uint16_t>(AccountRecord::kBlank16);
      suspect |= FieldOf(field).kind == FieldKind::kInt16 && (raw & 0x8000) != 0;
    }
    for (AccountField field : kCounters32) {
      const int32_t value = record.Number(field);
      suspect |= (value == AccountRecord::kBlank32) | (value < 0);
    }
    return !suspect;
  }

  void Counters(const AccountRecord& record) {
    if (CountersLookClean(record)) return;
    for (const auto& counters :
         {std::span<const AccountField>(kCounters16), std::span<const AccountField>(kCounters32)}) {
      for (AccountField field : counters) Counter(record, field);
    }
  }

  void Counter(const AccountRecord& record, AccountField field) {
    const RecordField& f = FieldOf(field);
    const int32_t value = record.Number(field);
    // An unsigned 16-bit counter may hold 40000, which must not be taken for a negative value.
    const bool is_signed = f.kind != FieldKind::kUInt16;
    const int32_t blank = f.width == 2 ? AccountRecord::kBlank16 : AccountRecord::kBlank32;
    // The marker is tested first, so that one which is itself negative is not reported as an
    // ordinary negative number.
    if (value == blank) {
      Finding(kNote, std::string(f.label) + " holds the blank marker (reads as 0)");
    } else if (is_signed && value < 0) {
      Finding(kNote,
              std::string(f.label) + " is negative (" + std::to_string(value) + ", reads as 0)");
    }
  }

  void Dates(const AccountRecord& record) {
    for (AccountField field : kDates) {
      std::string_view date = record.Text(field);
      // A blank date is allowed and must be skipped before the lookup, where an invalid day counts
      // as damage.
      if (IsBlankDate(date)) continue;
      int32_t day = dates_.DayOf(date);
      if (day == kInvalidDay) {
        Finding(kDamage, std::string(FieldOf(field).label) + " \"" + RecordText(date) +
                             "\" is not a valid YYMMDD date");
      } else if (field == AccountField::kLastOnDate && day > today_) {
        // Only Last On is held against today, and a date equal to today passes.
        Finding(kNote, "LastOnDate " + IsoDateOfDay(day) + " is after today");
      }
    }
  }

  // Works ahead for Name and Dates and reports nothing. Blank dates are left out because Dates
  // never looks them up.
  void PrepareAt(NameIndex::Prepared& slot, const AccountRecord& record) {
    slot = NameIndex::Prepare(record);
    names_.Prefetch(slot);
    for (AccountField field : kDates) {
      const std::string_view date = record.Text(field);
      if (!IsBlankDate(date)) dates_.PrefetchDay(date);
    }
  }

  // Twins are reported at the later record: "Bob" in record 3 and "BOB" in record 9 give a line
  // for 9 alone, and none if the filter leaves 9 out. An exact twin takes precedence over one
  // differing in case.
  void Name(const AccountRecord& record, const NameIndex::Prepared& prepared) {
    const NameSeen seen = names_.Note(prepared, number_);
    const std::string_view name = record.NameView();
    if (seen.exact_first != 0) {
      NameFinding(name, "\" is also the name of record " + std::to_string(seen.exact_first));
    } else if (seen.folded_first != 0) {
      NameFinding(name, "\" differs only in case from record " + std::to_string(seen.folded_first));
    }
    // At most one reason is given why the search fails, so "*Bob" gets the free-slot note and none
    // about small letters. The empty name must be ruled out before name[0] is read.
    if (name.empty()) {
      Finding(kNote, "an empty name: the account editor's search cannot find it");
    } else if (name[0] == '*') {
      NameFinding(name, "\" begins with \"*\": the account editor reuses it as a free slot");
    } else if (HasUntypableByte(name)) {
      NameFinding(name,
                  "\" holds a byte that cannot be typed: the account editor's search "
                  "cannot find it");
    } else if (HasSmallLetter(name)) {
      NameFinding(name, "\" has small letters: the account editor's search cannot find it");
    }
  }

  // Opens the quotation mark that `rest` has to close, which is why each text passed in begins
  // with one.
  void NameFinding(std::string_view name, const std::string& rest) {
    Finding(kNote, "name \"" + RecordText(name) + rest);
  }

  DateReader& dates_;
  int32_t today_;
  const WhereFilter& where_;
  BufferedWriter& writer_;
  // Counts from 1 for records; 0 stands for the file as a whole.
  int32_t number_ = 0;
  bool picked_ = true;
  int32_t picked_count_ = 0;
  CheckFindings found_;
  NameIndex names_;
};

std::string Plural(int64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

CheckFindings CheckBank(FileSystem& files, const std::string& bank, DateReader& dates,
                        int32_t today, TextSink& out, const WhereFilter& where) {
  BufferedWriter writer(out);
  Checker checker(dates, today, where, writer);
  BankScan scan = ScanBankBlocks(
      files, bank, [&](int32_t records) { checker.Reserve(records); },
      [&](int32_t first, const AccountRecord* records, size_t count) {
        checker.Block(first, records, count);
      });
  // Without this, the findings below would carry the last record's number and could be dropped by
  // its filter result.
  checker.SetRecordNumber(0);
  if (scan.trailing_bytes > 0) {
    checker.Finding(kDamage, "the file ends in a partial record of " +
                                 Plural(scan.trailing_bytes, "byte") + ", which is not read");
  }
  const int64_t count = scan.records;
  // The limit is inclusive: 29,490 records give no note, 29,491 do.
  if (count >= kNearFullRecords) {
    checker.Finding(kNote, "the data bank holds " + Plural(count, "record") + ", " +
                               std::to_string(DataBank::kMaxRecords - count) +
                               " short of the 32767 that can be indexed");
  }
  const CheckFindings& found = checker.found();
  std::string summary = scan.display_name + ": ";
  if (found.damage + found.notes == 0) {
    summary += "no findings";
  } else {
    summary += Plural(found.damage + found.notes, "finding") + " (" + std::to_string(found.damage) +
               " damage, " + Plural(found.notes, "note") + ")";
  }
  // The count covers the whole bank, picked or not. One damage and two notes in 40 records read "3
  // findings (1 damage, 2 notes) in 40 records".
  summary += " in " + Plural(count, "record");
  if (!where.empty())
    summary += " (" + std::to_string(checker.picked_count()) + " picked by --where)";
  writer.buffer() += summary + ".\n";
  writer.Flush();
  return found;
}

}  // namespace hord
