#include "list/bank_check.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bank/data_bank.h"
#include "dos/strings.h"
#include "list/flat_map.h"

namespace hord {
namespace {

using Date = AccountRecord::Date;

struct DateColumn {
  Date which;
  const char* label;
};
constexpr std::array<DateColumn, 5> kDates = {{{Date::kTimeStored, "TimeStoredDate"},
                                               {Date::kTimeUsed, "TimeUsedDate"},
                                               {Date::kBytesStored, "BytesStoredDate"},
                                               {Date::kBytesUsed, "BytesUsedDate"},
                                               {Date::kLastOn, "LastOnDate"}}};

struct Counter16 {
  size_t offset;
  const char* label;
  bool is_signed;
};
constexpr std::array<Counter16, 7> kCounters = {{{42, "TimeBalance", true},
                                                 {51, "TimeStored", true},
                                                 {60, "TimeUsed", true},
                                                 {73, "BytesStored", true},
                                                 {82, "BytesUsed", true},
                                                 {91, "TimeCharges", false},
                                                 {93, "ByteCharges", false}}};

// A name as a flat key: its length byte, its bytes, zeros after them.
using NameKey = std::array<uint8_t, AccountRecord::kNameCapacity + 1>;

struct NameKeyHash {
  size_t operator()(const NameKey& key) const {
    uint64_t words[4] = {};
    std::memcpy(words, key.data(), key.size());
    return MixBits(words[0] ^ MixBits(words[1] ^ MixBits(words[2] ^ words[3])));
  }
};

// One spelling of a name: the first record that holds it, and the next spelling that differs
// from it only in case (an index into the spellings, -1 for none).
struct Spelling {
  NameKey exact;
  int32_t first;
  int32_t next;
};

// Each upper-cased name with the first of its spellings: one lookup per record, as a name
// stored twice exactly is stored twice upper-cased too.
using NameMap = FlatMap<NameKey, int32_t, NameKeyHash>;

std::array<uint8_t, 256> BuildUpperTable() {
  std::array<uint8_t, 256> table;
  for (int c = 0; c < 256; ++c) table[c] = UpperChar(static_cast<uint8_t>(c));
  return table;
}

class Checker {
 public:
  Checker(DateReader& dates, int32_t today, BufferedWriter& writer)
      : dates_(dates), today_(today), writer_(writer) {
    spellings_.reserve(DataBank::kMaxRecords);
  }

  void Record(int32_t number, const AccountRecord& record) {
    number_ = number;
    if (record.bytes()[0] > AccountRecord::kNameCapacity) {
      Finding("name length byte " + std::to_string(record.bytes()[0]) + " is above 25");
    }
    Counters(record);
    Dates(record);
    if (record.NameView() != "*") Name(record.NameView());
  }

  void Finding(const std::string& text) {
    std::string& out = writer_.buffer();
    if (number_ > 0) out += "Record " + std::to_string(number_) + ": ";
    out += text;
    out += '\n';
    writer_.MaybeFlush();
    ++findings_;
  }

  void SetRecordNumber(int32_t number) { number_ = number; }
  int32_t findings() const { return findings_; }

 private:
  void Counters(const AccountRecord& record) {
    for (const Counter16& counter : kCounters) {
      uint16_t raw = LoadU16(&record.bytes()[counter.offset]);
      if (raw == static_cast<uint16_t>(AccountRecord::kBlank16)) {
        Finding(std::string(counter.label) + " holds the blank marker (reads as 0)");
      } else if (counter.is_signed && static_cast<int16_t>(raw) < 0) {
        Finding(std::string(counter.label) + " is negative (" +
                std::to_string(static_cast<int16_t>(raw)) + ", reads as 0)");
      }
    }
    int32_t bytes = record.ByteBalance();
    if (bytes == AccountRecord::kBlank32) {
      Finding("ByteBalance holds the blank marker (reads as 0)");
    } else if (bytes < 0) {
      Finding("ByteBalance is negative (" + std::to_string(bytes) + ", reads as 0)");
    }
  }

  void Dates(const AccountRecord& record) {
    for (const DateColumn& column : kDates) {
      std::string_view date = record.DateView(column.which);
      if (IsBlankDate(date)) continue;
      int32_t day = dates_.DayOf(date);
      if (day == kInvalidDay) {
        Finding(std::string(column.label) + " \"" + RecordText(date) +
                "\" is not a valid YYMMDD date");
      } else if (column.which == Date::kLastOn && day > today_) {
        Finding("LastOnDate " + IsoDateOfDay(day) + " is after today");
      }
    }
  }

  void Name(std::string_view name) {
    static const std::array<uint8_t, 256> kUpper = BuildUpperTable();
    NameKey exact{}, folded{};
    exact[0] = folded[0] = static_cast<uint8_t>(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
      exact[i + 1] = static_cast<uint8_t>(name[i]);
      folded[i + 1] = kUpper[exact[i + 1]];
    }
    int32_t exact_first = 0, folded_first = 0;
    FirstsOf(exact, folded, exact_first, folded_first);
    if (exact_first != 0) {
      NameFinding(name, "\" is also the name of record " + std::to_string(exact_first));
    } else if (folded_first != 0) {
      NameFinding(name, "\" differs only in case from record " + std::to_string(folded_first));
    }
    if (!name.empty() && name[0] == '*') {
      NameFinding(name, "\" begins with \"*\": the account editor reuses it as a free slot");
    } else if (folded != exact) {
      NameFinding(name, "\" has small letters: the account editor's search cannot find it");
    }
  }

  // The records first holding the name as spelt and as upper-cased, 0 for this one; notes the
  // name for the records to come.
  void FirstsOf(const NameKey& exact, const NameKey& folded, int32_t& exact_first,
                int32_t& folded_first) {
    const int32_t next = static_cast<int32_t>(spellings_.size());
    auto [head, added] = folded_names_.TryEmplace(folded, [next] { return next; });
    if (!added) {
      folded_first = spellings_[head].first;
      int32_t at = head;
      for (; spellings_[at].exact != exact; at = spellings_[at].next) {
        if (spellings_[at].next < 0) {
          spellings_[at].next = next;
          spellings_.push_back({exact, number_, -1});
          return;
        }
      }
      exact_first = spellings_[at].first;
      return;
    }
    spellings_.push_back({exact, number_, -1});
  }

  void NameFinding(std::string_view name, const std::string& rest) {
    Finding("name \"" + RecordText(name) + rest);
  }

  DateReader& dates_;
  int32_t today_;
  BufferedWriter& writer_;
  int32_t number_ = 0;
  int32_t findings_ = 0;
  // Room for a full bank from the start: growing the tables would cost more than the scan.
  NameMap folded_names_{DataBank::kMaxRecords};
  std::vector<Spelling> spellings_;
};

std::string Plural(int64_t count, const char* word) {
  return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

}  // namespace

int32_t CheckBank(const std::string& bank, DateReader& dates, int32_t today, Utf8Sink& out) {
  BufferedWriter writer(out);
  Checker checker(dates, today, writer);
  BankScan scan = ScanBank(
      bank, [&](int32_t number, const AccountRecord& record) { checker.Record(number, record); });
  checker.SetRecordNumber(0);
  if (scan.trailing_bytes > 0) {
    checker.Finding("the file ends in a partial record of " + Plural(scan.trailing_bytes, "byte") +
                    ", which is not read");
  }
  const int64_t count = scan.records;
  if (count >= kNearFullRecords) {
    checker.Finding("the data bank holds " + Plural(count, "record") + ", " +
                    std::to_string(DataBank::kMaxRecords - count) +
                    " short of the 32767 that can be indexed");
  }
  std::string summary = scan.display_name + ": ";
  summary +=
      checker.findings() == 0 ? std::string("no findings") : Plural(checker.findings(), "finding");
  writer.buffer() += summary + " in " + Plural(count, "record") + ".\n";
  writer.Flush();
  return checker.findings();
}

}  // namespace hord
