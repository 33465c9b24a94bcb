/*
 * Checks that one filter expression picks the same accounts in HordList's plain, CSV, JSON, check
 * and forecast output. The tests run the command in-process over a five-record bank written by the
 * fixture, then pull record numbers or phrases out of the captured text. The clock stands at
 * 2026-06-01, which the forecast's idle days are counted from. Run() clears both sinks first, so a
 * test reads the output of its latest run.
 */
#include <gtest/gtest.h>

#include <regex>

#include "list/list_run.h"
#include "platform/clock.h"
#include "platform/files/real_file_system.h"
#include "platform/host.h"
#include "platform/text_sink.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

RealFileSystem files;  // this host's: it holds no state

using testing::LiveAccount;
using Numbers = std::vector<int32_t>;

struct Collect : TextSink {
  std::string text;
  void Write(std::string_view t) override { text += t; }
  void WriteUtf8(std::string_view t) override { text += t; }
};

// Every number the pattern's first group finds in `text`, in order.
Numbers Found(const std::string& text, const std::string& pattern) {
  Numbers numbers;
  const std::regex re(pattern);
  // A default-built iterator marks the end; text without a match gives an empty list, which is
  // what the NOBODY case expects.
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
       ++it) {
    numbers.push_back(std::stoi((*it)[1]));
  }
  return numbers;
}

class ListWhereTest : public ::testing::Test {
 protected:
  ListWhereTest() {
    // Record 3 is deleted and record 4 has a blank date, so the date cases can tell blank from
    // early: 251201 and 200301 fall before 2026, the six spaces do not.
    std::vector<AccountRecord> records = {
        LiveAccount("JOHN SMITH", "260115", 100),
        LiveAccount("MARY JONES", "251201", 20),
        AccountRecord::Empty(),
        LiveAccount("ANNA SMITH", "      ", 300),
        LiveAccount("OLD TIMER", "200301", 5),
    };
    // A finding in every record, so that --check shows which records it looked at.
    for (AccountRecord& record : records) record.SetTimeUsed(AccountRecord::kBlank16);
    testing::WriteRecords(bank(), records);
  }

  std::string bank() const { return dir_.File("hord.dat"); }

  int Run(std::vector<std::string> arguments) {
    out_.text.clear();
    err_.text.clear();
    Host host(clock_, out_, err_, files);
    // The bank's path goes last, so the lone --where among the refusals is followed by the path,
    // and --diff is given it twice.
    arguments.push_back(bank());
    return RunHordList(host, arguments, out_);
  }

  testing::TempDir dir_;
  FakeClock clock_{LocalTime{2026, 6, 1, 12, 0}};
  Collect out_;
  Collect err_;
};

// Each output form lists the same accounts; the file's own findings stay in --check.
TEST_F(ListWhereTest, EveryFormPicksTheSameAccounts) {
  // The comma joins conditions: of the accounts that are not deleted, balances 20 and 5 are below
  // 50, giving records 2 and 5.
  const std::pair<const char*, Numbers> cases[] = {
      {"time_balance>=100", {1, 4}},
      {"name~*smith", {1, 4}},
      {"last_on_date<2026-01-01", {2, 5}},
      {"last_on_date=", {3, 4}},
      {"deleted=true", {3}},
      {"deleted=false, time_balance<50", {2, 5}},
      {"name=NOBODY", {}},
  };
  for (const auto& [expression, expected] : cases) {
    SCOPED_TRACE(expression);
    ASSERT_EQ(Run({"--where", expression}), 0) << err_.text;
    // Ties the number to the start of a line and to two spaces after it, so other numbers in the
    // listing are not taken for records.
    EXPECT_EQ(Found(out_.text, "\n *([0-9]+)  "), expected);
    ASSERT_EQ(Run({"--where=" + std::string(expression), "--csv"}), 0) << err_.text;
    EXPECT_EQ(Found(out_.text, "\r\n([0-9]+),"), expected);
    ASSERT_EQ(Run({"--json", "--where", expression}), 0) << err_.text;
    EXPECT_EQ(Found(out_.text, "\\{\"record\":([0-9]+),"), expected);
    EXPECT_EQ(Run({"--check", "--where", expression}), 0) << out_.text;  // notes alone
    EXPECT_EQ(Found(out_.text, "Record ([0-9]+): note: TimeUsed"), expected);
    EXPECT_NE(out_.text.find("(" + std::to_string(expected.size()) + " picked by --where)"),
              std::string::npos)
        << out_.text;
    ASSERT_EQ(Run({"--forecast", "--where", expression}), 0) << err_.text;
    EXPECT_NE(out_.text.find("(" + std::to_string(expected.size()) + " picked by --where)"),
              std::string::npos)
        << out_.text;
  }
}

TEST_F(ListWhereTest, TheFilesOwnFindingsAreAlwaysShown) {
  std::vector<uint8_t> bytes = testing::ReadBytes(bank());
  // The added bytes make a partial record, which belongs to no account: the check reports it and
  // exits with 1 although the filter picks none.
  bytes.resize(bytes.size() + 7);
  testing::WriteBytes(bank(), bytes);
  EXPECT_EQ(Run({"--check", "--where", "name=NOBODY"}), 1);
  EXPECT_NE(out_.text.find("partial record of 7 bytes"), std::string::npos) << out_.text;
}

TEST_F(ListWhereTest, ForecastCountsOnlyThePickedAccounts) {
  // 251201 is 182 days before 2026-06-01 and 200301 is years before, so both pass the 180-day
  // line.
  ASSERT_EQ(Run({"--forecast", "--where", "last_on_date<2026-01-01"}), 0);
  // Two accounts, both idle for more than 180 days by 2026-06-01, none deleted.
  EXPECT_NE(out_.text.find("/DAYS:180                2        0        2        0        0"),
            std::string::npos)
      << out_.text;
}

// A word that cannot be used is named, with the usage after it, exit code 99, nothing listed.
TEST_F(ListWhereTest, RefusalsAreUsageErrors) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--where", "times>5"}, "unknown field times"},
      {{"--where", "time_balance=>5"}, "unknown operator =>"},
      {{"--where", "time_balance>lots"}, "lots"},
      {{"--where", "last_on_date<01/01/2026"}, "01/01/2026"},
      {{"--csv", "--where", "name~\"SMITH"}, "not closed"},
      {{"--where"}, "--where EXPR"},
      {{"--diff", bank(), "--where", "time_balance>1"}, "--where goes with"},
      // A second --where would drop the first's conditions unseen.
      {{"--where", "time_balance>1", "--where=name~*SMITH"}, "--where is given once"},
  };
  for (const auto& [arguments, word] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(Run(arguments), 99);
    EXPECT_NE(err_.text.find(word), std::string::npos) << err_.text;
    EXPECT_NE(err_.text.find("Usage: HordList"), std::string::npos);
    EXPECT_EQ(out_.text, "");
  }
}

}  // namespace
}  // namespace hord
