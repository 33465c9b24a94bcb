#include "list/bank_check.h"

#include <array>
#include <string>
#include <unordered_map>

#include "bank/data_bank.h"
#include "dos/strings.h"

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

class Checker {
 public:
  Checker(DateReader& dates, int32_t today, BufferedWriter& writer)
      : dates_(dates), today_(today), writer_(writer) {
    // Room for a full bank from the start: growing the tables would cost more than the scan.
    exact_names_.reserve(DataBank::kMaxRecords);
    folded_names_.reserve(DataBank::kMaxRecords);
  }

  void Record(int32_t number, const AccountRecord& record) {
    number_ = number;
    if (record.bytes()[0] > AccountRecord::kNameCapacity) {
      Finding("name length byte " + std::to_string(record.bytes()[0]) + " is above 25");
    }
    Counters(record);
    Dates(record);
    if (record.NameView() != "*") Name(record.Name());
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
      std::string date = record.DateField(column.which);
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

  void Name(const std::string& name) {
    auto shown = [&] { return RecordText(name); };
    auto [exact, new_exact] = exact_names_.try_emplace(name, number_);
    auto [folded, new_folded] = folded_names_.try_emplace(UpperString(name), number_);
    if (!new_exact) {
      Finding("name \"" + shown() + "\" is also the name of record " +
              std::to_string(exact->second));
    } else if (!new_folded) {
      Finding("name \"" + shown() + "\" differs only in case from record " +
              std::to_string(folded->second));
    }
    if (!name.empty() && name[0] == '*') {
      Finding("name \"" + shown() +
              "\" begins with \"*\": the account editor reuses it as a "
              "free slot");
    } else if (UpperString(name) != name) {
      Finding("name \"" + shown() +
              "\" has small letters: the account editor's search cannot "
              "find it");
    }
  }

  DateReader& dates_;
  int32_t today_;
  BufferedWriter& writer_;
  int32_t number_ = 0;
  int32_t findings_ = 0;
  std::unordered_map<std::string, int32_t> exact_names_;
  std::unordered_map<std::string, int32_t> folded_names_;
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
