/*
 * Checks changes typed as FIELD=VALUE, FIELD+=N or FIELD-=N, in two stages. ParseAssignment
 * refuses what is wrong in the word itself by throwing CommandLineError. ApplyAssignment then
 * works on a record and returns a reason when the result does not fit that record's present value,
 * leaving the record as it was. So a bad field name shows up in the first stage, and a sum past
 * the limit in the second.
 */
#include "account_text/field_assignment.h"

#include <gtest/gtest.h>

#include "account_text/command_line_error.h"
#include "platform/clock.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::LiveAccount;

class FieldAssignmentTest : public ::testing::Test {
 protected:
  // The account after the change, or the reason it was not made.
  std::string Applied(const char* typed, AccountRecord record) {
    // A word refused here throws out of the helper and fails the test, so the cases below must all
    // parse.
    const FieldAssignment change = ParseAssignment(typed, dates_);
    const AccountRecord before = record;
    if (std::optional<std::string> reason = ApplyAssignment(change, record)) {
      // A refused change must not leave the record half altered.
      EXPECT_EQ(record, before) << typed;
      return *reason;
    }
    return FieldText(record, change.field);
  }

  FakeClock clock_{LocalTime{2026, 6, 1, 12, 0}};
  DateUnit dates_{clock_};
};

TEST_F(FieldAssignmentTest, SetsAndRelativeChanges) {
  AccountRecord blank_balance = LiveAccount("A", "260101", 0);
  // The marker must count as 0 and not as its number, or adding 30 would not give 30.
  blank_balance.SetTimeBalance(AccountRecord::kBlank16);
  struct Case {
    const char* typed;
    AccountRecord record;
    const char* result;
  };
  // The value 8224 is the blank marker and would read back as 0, so a step that lands on it goes
  // one further: 8223 + 1 gives 8225, and 8225 - 1 gives 8223. The limits apply to the result:
  // 31990 + 30 is 32020, above 32000.
  const Case cases[] = {
      {"time_balance+=30", LiveAccount("A", "260101", 100), "130"},
      {"time_balance-=30", LiveAccount("A", "260101", 100), "70"},
      {"time_balance+=30", blank_balance, "30"},                      // a blank counter is 0
      {"time_balance+=1", LiveAccount("A", "260101", 8223), "8225"},  // steps over the marker
      {"time_balance-=1", LiveAccount("A", "260101", 8225), "8223"},
      {"time_balance+=30", LiveAccount("A", "260101", 31990),
       "TimeBalance 31990 + 30 is above 32000"},
      {"time_balance-=30", LiveAccount("A", "260101", 10), "TimeBalance 10 - 30 is below 0"},
      {"byte_balance+=1000000", LiveAccount("A", "260101", 0, 5), "1000005"},
      {"time_balance=0", LiveAccount("A", "260101", 100), "0"},
      {"last_on_date=2026-01-15", LiveAccount("A", "250101"), "260115"},
      {"last_on_date_iso=2026-01-15", LiveAccount("A", "250101"), "260115"},
      {"last_on_date=", LiveAccount("A", "250101"), "      "},
      {"novice_mode=n", LiveAccount("A"), "N"},
      {"name=The Wanderer", LiveAccount("A"), "The Wanderer"},
      {"frac_time_charge=0.5", LiveAccount("A"), "0.500"},
  };
  for (const Case& c : cases) EXPECT_EQ(Applied(c.typed, c.record), c.result) << c.typed;
}

TEST_F(FieldAssignmentTest, RefusalsNameTheWord) {
  // None of these needs a record to be refused. Setting 8224 outright is an error, unlike reaching
  // it by a step, and the amount after += carries no sign, because the operator gives the
  // direction.
  const std::pair<const char*, const char*> cases[] = {
      {"times=5", "unknown field times"},
      {"=5", "unknown field =5"},
      {"time_balance:5", "is not FIELD=VALUE"},
      {"time_balance*=2", "is not FIELD=VALUE"},
      {"record=5", "record only says what the record holds"},
      {"reserved=00", "reserved only says"},
      {"name_length=3", "name_length only says"},
      {"time_balance=40000", "40000 is above 32000"},
      {"time_balance=8224", "read it back as 0"},
      {"time_balance+=-5", "from 0 to 32000"},
      {"time_balance+=x", "from 0 to 32000"},
      {"name+=1", "name is not a counter"},
      {"last_on_date+=1", "not a counter"},
      {"novice_mode=X", "is not Y or N"},
      {"last_on_date=2026-02-30", "not a date"},
      {"name=", "needs a name"},
      {"name=EURO \xE2\x82\xAC", "code page 437"},
  };
  for (const auto& [typed, message] : cases) {
    try {
      ParseAssignment(typed, dates_);
      // Does not end the loop, so the remaining words are still tried.
      ADD_FAILURE() << "taken: " << typed;
    } catch (const CommandLineError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
          << typed << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace hord
