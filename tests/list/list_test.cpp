/*
 * Holds two reports about a data bank to known answers: the purge forecast and the bank check. The
 * forecast is compared with the counts read out of an in-process HordSort /TEST run over the same
 * file, so the two cannot drift apart unnoticed. The check is run over small banks with a planted
 * fault, and both its counts and its wording are compared. The tests share a bank file in a
 * temporary directory and a clock fixed at 2024-03-15, which the dates in the records are measured
 * against.
 */
#include <gtest/gtest.h>

#include <regex>

#include "list/bank_check.h"
#include "list/list_run.h"
#include "list/purge_forecast.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "platform/text_sink.h"
#include "sort/sort_command.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::BytesOf;
using testing::LiveAccount;
using testing::TempDir;
using testing::WriteBytes;

struct Collect : TextSink {
  std::string text;
  void Write(std::string_view t) override { text += t; }
  void WriteUtf8(std::string_view t) override { text += t; }
};

class ListTest : public ::testing::Test {
 protected:
  std::string bank() const { return dir_.File("hord.dat"); }

  // HordSort's counts for these switches, from its /TEST report.
  PurgeCounts HordSortCounts(int16_t days, bool zero, const std::string& keep_file = "") {
    Collect report;
    Host host(clock_, report, report, files);
    std::vector<std::string> arguments = {bank(), "/TEST", "/SORTBUF:0",
                                          "/DAYS:" + std::to_string(days)};
    if (zero) arguments.push_back("/ZERO");
    if (!keep_file.empty()) arguments.push_back("/KEEP:" + keep_file);
    EXPECT_EQ(RunHordSort(host, arguments), 0);
    // Reads the number after a label, with its thousands commas taken out: "deleted: 1,234" gives
    // 1234. A label the report lacks counts as 0, so a reworded label shows up as a mismatch on a
    // bank that has something to count.
    auto count = [&](const char* label) {
      std::smatch match;
      std::regex pattern(std::string(label) + ": ([0-9,]+)");
      if (!std::regex_search(report.text, match, pattern)) return 0;
      std::string digits = match[1];
      std::erase(digits, ',');
      return std::stoi(digits);
    };
    // The order here is the member order of PurgeCounts; swapping two labels would still compile
    // and compare the wrong counts.
    return {count("deleted"), count("Old Records Purged"), count("records Purged"),
            count("Total Records Sorted")};
  }

  TempDir dir_;
  FakeClock clock_{LocalTime{2024, 3, 15, 12, 0}};
  DateUnit dates_{clock_};
};

TEST_F(ListTest, ForecastCountsAreHordSortsCounts) {
  // An empty bank, a small one, and one with dates on both sides of a limit. Against 2024-03-15,
  // 240214 is 30 days back and 240213 is 31, so the run with 30 days shows on which side of the
  // limit the comparison falls; 24x101 and +61222 are not six plain digits.
  const std::vector<std::vector<AccountRecord>> banks = {
      {},
      {LiveAccount("A A", "240314"), AccountRecord::Empty(), LiveAccount("B B", "      ", 0, 0)},
      {LiveAccount("OLD", "230101", 0, 0), LiveAccount("NEW", "240315", 0, 0),
       LiveAccount("MID", "231115"), LiveAccount("BAD", "24x101"), LiveAccount("SIGNED", "+61222"),
       LiveAccount("*X", "220101", 0, 5), LiveAccount("EDGE", "240214"),
       LiveAccount("PAST EDGE", "240213"), LiveAccount("FUTURE", "250101"),
       LiveAccount("ONE BYTE", "200101", 0, 1), LiveAccount("NINETIES", "991231")},
  };
  // Kept names of every kind: idle, zero, blank-dated, recent, deleted-looking, absent.
  const std::string keep_file = dir_.File("keep.txt");
  testing::WriteText(keep_file, "old\nb b\nSIGNED\nnew\n*x\nNOBODY\n");
  const KeepList keep = KeepList::Read(files, FileName::FromHost(keep_file), false);
  // One write serves all 18 pairs of settings (nine day counts, with and without /ZERO), so a
  // /TEST run has to leave the bank as it found it. The last bank stays on disk for the keep-list
  // check after the loop.
  for (const auto& records : banks) {
    WriteBytes(bank(), BytesOf(records));
    for (int16_t days : {0, 1, 30, 90, 180, 365, 730, 3650, 32767}) {
      for (bool zero : {false, true}) {
        EXPECT_EQ(CountPurge(files, bank(), dates_, days, zero), HordSortCounts(days, zero))
            << records.size() << " records, " << days << " days, zero " << zero;
        EXPECT_EQ(CountPurge(files, bank(), dates_, days, zero, keep),
                  HordSortCounts(days, zero, keep_file))
            << records.size() << " records, " << days << " days, zero " << zero << ", kept";
      }
    }
  }
  // The keep list changes the counts at all.
  EXPECT_NE(CountPurge(files, bank(), dates_, 30, true, keep),
            CountPurge(files, bank(), dates_, 30, true));
}

TEST_F(ListTest, CheckFindsEachPlantedFaultAndNothingOnACleanBank) {
  AccountRecord long_name = LiveAccount("LONG");
  // Byte 0 is the length of the name; it is set directly to give a length above the 25 that the
  // check allows.
  long_name.bytes()[0] = 200;
  AccountRecord blank_time = LiveAccount("BLANK TIME");
  blank_time.SetTimeBalance(AccountRecord::kBlank16);
  AccountRecord negative = LiveAccount("NEGATIVE");
  negative.SetBytesUsed(-3);
  AccountRecord blank_bytes = LiveAccount("BLANK BYTES");
  blank_bytes.SetByteBalance(AccountRecord::kBlank32);
  AccountRecord bad_stored = LiveAccount("BAD STORED");
  bad_stored.SetDateField(AccountRecord::Date::kTimeStored, "991340");
  // The finding is the first line expected from the check; an empty one means the bank must come
  // out with no findings.
  struct Case {
    AccountRecord record;
    std::string finding;
  } cases[] = {
      {long_name, "Record 2: damage: name length byte 200 is above 25"},
      {blank_time, "Record 2: note: TimeBalance holds the blank marker (reads as 0)"},
      {negative, "Record 2: note: BytesUsed is negative (-3, reads as 0)"},
      {blank_bytes, "Record 2: note: ByteBalance holds the blank marker (reads as 0)"},
      {bad_stored, "Record 2: damage: TimeStoredDate \"991340\" is not a valid YYMMDD date"},
      {LiveAccount("BAD LAST", "24x101"),
       "Record 2: damage: LastOnDate \"24x101\" is not a valid YYMMDD date"},
      {LiveAccount("AHEAD", "240316"), "Record 2: note: LastOnDate 2024-03-16 is after today"},
      {LiveAccount("CLEAN ONE"), "Record 2: note: name \"CLEAN ONE\" is also the name of record 1"},
      {LiveAccount("CLEAN \x8ENE"), ""},
      {LiveAccount("Clean One"),
       "Record 2: note: name \"Clean One\" differs only in case from record 1"},
      {LiveAccount("Mixed"),
       "Record 2: note: name \"Mixed\" has small letters: the account editor's "
       "search cannot find it"},
      {LiveAccount(""),
       "Record 2: note: an empty name: the account editor's search cannot find it"},
      {LiveAccount("ESC\x1B[2J"),
       "Record 2: note: name \"ESC\u2190[2J\" holds a byte that cannot be typed: the account "
       "editor's search cannot find it"},
      {LiveAccount("RUB\x7F"),
       "Record 2: note: name \"RUB\u2302\" holds a byte that cannot be typed: the account "
       "editor's search cannot find it"},
      {LiveAccount("NBSP\xFF"),
       "Record 2: note: name \"NBSP\u00A0\" holds a byte that cannot be typed: the account "
       "editor's search cannot find it"},
      {LiveAccount("\x80\x9A\xA5 \x8E\x99"), ""},  // the letters above 7F are typed as stored
      {LiveAccount("J\x81"
                   "RGEN M\x84"
                   "DER"),
       ""},  // small ones too: the search keeps them
      {LiveAccount("*GONE"),
       "Record 2: note: name \"*GONE\" begins with \"*\": the account editor reuses "
       "it as a free slot"},
  };
  for (const Case& c : cases) {
    // The record under test sits between a clean account and an empty one, so its findings name
    // record 2, and the duplicate cases have CLEAN ONE in record 1 to collide with.
    WriteBytes(bank(), BytesOf({LiveAccount("CLEAN ONE"), c.record, AccountRecord::Empty()}));
    DateReader reader(dates_);
    Collect out;
    const CheckFindings found = CheckBank(files, bank(), reader, dates_.TodayNumber(), out);
    if (c.finding.empty()) {
      EXPECT_EQ(found.damage + found.notes, 0) << out.text;
      EXPECT_EQ(out.text, bank() + ": no findings in 3 records.\n");
    } else {
      // A name differing only in case has small letters too; that finding comes second.
      const bool damage = c.finding.find(": damage: ") != std::string::npos;
      EXPECT_EQ(found.damage, damage ? 1 : 0) << out.text;
      EXPECT_EQ(found.notes, (damage ? 0 : 1) + (c.record.Name() == "Clean One" ? 1 : 0))
          << out.text;
      // Compares the first line alone, which leaves out the closing summary and the second note of
      // "Clean One".
      EXPECT_EQ(out.text.substr(0, out.text.find('\n')), c.finding);
    }
  }
}

TEST_F(ListTest, CheckNotesAPartialRecordAndABankNearTheLimit) {
  // The records are empty ones, so the findings come from the file as a whole: 29491 records leave
  // 32767 - 29491 = 3276 to the limit.
  std::vector<AccountRecord> records(kNearFullRecords, AccountRecord::Empty());
  testing::Bytes bytes = BytesOf(records);
  // Seven bytes are too few for a record: they count as damage, while the nearness of the limit
  // counts as a note.
  bytes.insert(bytes.end(), 7, 'x');
  WriteBytes(bank(), bytes);
  DateReader reader(dates_);
  Collect out;
  const CheckFindings found = CheckBank(files, bank(), reader, dates_.TodayNumber(), out);
  EXPECT_EQ(found.damage, 1);
  EXPECT_EQ(found.notes, 1);
  EXPECT_EQ(out.text,
            "damage: the file ends in a partial record of 7 bytes, which is not read\n"
            "note: the data bank holds 29491 records, 3276 short of the 32767 that can be "
            "indexed\n" +
                bank() + ": 2 findings (1 damage, 1 note) in 29491 records.\n");
}

}  // namespace
}  // namespace hord
