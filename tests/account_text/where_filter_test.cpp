#include "account_text/where_filter.h"

#include <gtest/gtest.h>

#include "account_text/command_line_error.h"
#include "platform/clock.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::LiveAccount;

class WhereFilterTest : public ::testing::Test {
 protected:
  WhereFilterTest() {
    AccountRecord smith = LiveAccount("JOHN SMITH", "260115", 100, 5000);
    AccountRecord wanderer = LiveAccount("The Wanderer", "251231", 30);
    wanderer.SetTimeCharges(AccountRecord::kBlank16);  // blank: reads as 0
    PackedReal half;
    PackReal(*Real6FromDouble(0.5), half);
    wanderer.SetFracTimeCharge(half);
    wanderer.SetNoviceMode('N');
    AccountRecord blank = LiveAccount(
        "\x8E"
        "KE SMITH, JR",
        "      ", -5);  // ÄKE: a negative balance reads as 0
    AccountRecord invalid = LiveAccount("ODD DATE", "2613xx", 7);
    invalid.SetNoviceMode('n');  // neither Y nor N: the programs read it as Y
    records_ = {smith, wanderer, AccountRecord::Empty(), blank, invalid};
  }

  // The record numbers the expression picks.
  std::vector<int32_t> Picked(std::string_view expression) {
    const WhereFilter filter = ParseWhere(expression, dates_);
    std::vector<int32_t> picked;
    for (size_t i = 0; i < records_.size(); ++i) {
      const int32_t number = static_cast<int32_t>(i + 1);
      if (filter.Matches(records_[i], number)) picked.push_back(number);
    }
    return picked;
  }

  FakeClock clock_{LocalTime{2026, 6, 1, 12, 0}};
  DateUnit dates_{clock_};
  std::vector<AccountRecord> records_;
};

TEST_F(WhereFilterTest, ConditionsPickAccounts) {
  using Numbers = std::vector<int32_t>;
  const std::pair<const char*, Numbers> cases[] = {
      {"time_balance>=100", {1}},
      {"time_balance<10", {3, 4, 5}},  // the empty record's 0 and a negative balance's 0
      {"time_balance = 0", {3, 4}},
      {"time_charges=0", {1, 2, 3, 4, 5}},  // the blank marker is 0
      {"byte_balance!=0", {1}},
      {"record>0,time_balance<=32767,byte_charges<=65535", {1, 2, 3, 4, 5}},  // the field's ends
      {"last_on_date<2026-01-01", {2}},
      {"last_on_date_iso>=2026-01-15", {1}},
      {"last_on_date=", {3, 4}},  // blank dates; an invalid one is not blank
      {"last_on_date!=\"\"", {1, 2, 5}},
      {"last_on_date!=2026-01-15", {2}},  // blank and invalid dates match no date
      {"name~*SMITH", {1}},
      {"name~*smith*", {1, 4}},
      {"name~\"\xC3\xA4ke smith, jr\"", {4}},  // case ignored in code page 437's pairs too
      {"name~the?wanderer", {2}},
      {"name=JOHN SMITH", {1}},
      {"name=john smith", {}},  // = is exact
      {"name>M", {2, 4, 5}},
      {"deleted=TRUE", {3}},
      {"deleted=false,time_balance>0", {1, 2, 5}},
      {"record>=2, record<=3", {2, 3}},
      {"name_length=10", {1}},
      {"frac_time_charge>0.4", {2}},
      {"frac_time_charge=0.5", {2}},
      {"novice_mode=N", {2}},
      {"novice_mode=n", {2}},  // typed as the editor takes it
      {"novice_mode=Y", {1, 3, 4, 5}},
      {"novice_mode!=y", {2}},
      {"name~\"*, JR\"", {4}},
  };
  for (const auto& [expression, expected] : cases) {
    EXPECT_EQ(Picked(expression), expected) << expression;
  }
}

TEST_F(WhereFilterTest, TypedAsUtf8OrCodePage437) {
  records_ = {
      LiveAccount("\x8E"
                  "KE")};
  EXPECT_EQ(ParseWhere("name=\xC3\x84KE", dates_).Matches(records_[0], 1), true);
  EXPECT_EQ(ParseWhere("name=\x8E"
                       "KE",
                       dates_, true)
                .Matches(records_[0], 1),
            true);
}

// Each refusal names the word that cannot be used.
TEST_F(WhereFilterTest, RefusalsNameTheWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"times>5", "times"},
      {"TimeBalance>5", "TimeBalance"},
      {"time_balance=>5", "operator =>"},
      {"time_balance==5", "operator =="},
      {"time_balance 5", "5"},
      {"time_balance", "time_balance"},
      {"time_balance>abc", "abc"},
      {"time_balance>1.5", "1.5"},
      {"last_on_date<2026-13-01", "2026-13-01"},
      {"last_on_date<260115", "260115"},
      {"last_on_date<", "last_on_date"},
      {"deleted=yes", "yes"},
      {"deleted>false", "deleted"},
      {"novice_mode=Q", "Q"},
      {"novice_mode=", "novice_mode"},
      {"novice_mode<N", "novice_mode"},
      {"time_balance~1*", "time_balance"},
      {"name=\"JOHN", "\"JOHN"},
      {"name=\"JOHN\" X", "\"JOHN\" X"},
      {"time_balance>1,,name=X", "time_balance>1,,name=X"},
      {"", ""},
      {">5", ">5"},
      {"name~*\xE2\x82\xAC*", "code page 437"},  // the euro sign would be "?"
      // Beyond what the field holds: a slip that would pick every account or none.
      {"time_balance>=40000", "40000"},
      {"byte_charges>70000", "70000"},
      {"byte_balance>3000000000", "3000000000"},
      {"record<99999", "99999"},
      {"name=ABCDEFGHIJKLMNOPQRSTUVWXYZ", "at most 25"},
      {"password=1234567890123456", "at most 15"},
  };
  for (const auto& [expression, word] : cases) {
    try {
      ParseWhere(expression, dates_);
      ADD_FAILURE() << "taken: " << expression;
    } catch (const CommandLineError& error) {
      EXPECT_NE(std::string(error.what()).find(word), std::string::npos)
          << expression << ": " << error.what();
    }
  }
}

TEST_F(WhereFilterTest, NoFilterTakesEveryAccount) {
  const WhereFilter every;
  EXPECT_TRUE(every.empty());
  EXPECT_TRUE(every.Matches(AccountRecord::Empty(), 1));
}

}  // namespace
}  // namespace hord
