#include "sort/sort_switches.h"

#include <gtest/gtest.h>

#include "platform/refusal.h"

namespace hord {
namespace {

SortSettings With(uint16_t sort_buf, int16_t days, SortOrder order, bool zero, bool dry_run = false,
                  bool list = false) {
  return SortSettings{sort_buf, days, order, zero, dry_run, list};
}

TEST(ParseSwitchesTest, Switches) {
  using O = SortOrder;
  struct Case {
    std::vector<std::string> switches;
    SortSettings expected;
  };
  const Case cases[] = {
      {{}, With(2000, 0, O::kNameAscending, false)},
      {{"/DAYS:30"}, With(2000, 30, O::kNameAscending, false)},
      {{"/days:30"}, With(2000, 30, O::kNameAscending, false)},
      {{"/DAYS"}, With(2000, 0, O::kNameAscending, false)},
      {{"/DAYS:32767"}, With(2000, 32767, O::kNameAscending, false)},
      {{"/DAYS:30:99"}, With(2000, 30, O::kNameAscending, false)},
      {{"/ORDER:NAME-"}, With(2000, 0, O::kNameDescending, false)},
      {{"/order:name-"}, With(2000, 0, O::kNameDescending, false)},
      {{"/ORDER:DATE"}, With(2000, 0, O::kDateAscending, false)},
      {{"/ORDER:DATE+"}, With(2000, 0, O::kDateAscending, false)},
      {{"/ORDER:DATE-"}, With(2000, 0, O::kDateDescending, false)},
      {{"/ORDER:DATE", "/ORDER:NAME"}, With(2000, 0, O::kDateAscending, false)},
      {{"/ORDER:DATE", "/ORDER:NAME+"}, With(2000, 0, O::kDateAscending, false)},
      {{"/ORDER:DATE", "/ORDER:NAME-"}, With(2000, 0, O::kNameDescending, false)},
      {{"/ORDER:BOGUS"}, With(2000, 0, O::kNameAscending, false)},
      {{"/SORTBUF:5000"}, With(5000, 0, O::kNameAscending, false)},
      {{"/SORTBUF:0"}, With(0, 0, O::kNameAscending, false)},
      {{"/SORTBUF:40000"}, With(40000, 0, O::kNameAscending, false)},
      {{"/SORTBUF:65535"}, With(65535, 0, O::kNameAscending, false)},
      {{"/SORTBUF:10", "/S:20"}, With(20, 0, O::kNameAscending, false)},
      {{"/ZERO"}, With(2000, 0, O::kNameAscending, true)},
      {{"/z"}, With(2000, 0, O::kNameAscending, true)},
      {{"ZERO", "-DAYS:5", "/X:1", "", "/"}, With(2000, 0, O::kNameAscending, false)},
      {{"/TEST"}, With(2000, 0, O::kNameAscending, false, true)},
      {{"/list", "/t"}, With(2000, 0, O::kNameAscending, false, true, true)},
      {{"/DAYS:365", "/TEST", "/LIST"}, With(2000, 365, O::kNameAscending, false, true, true)},
      {{"TEST", "-LIST"}, With(2000, 0, O::kNameAscending, false)},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& s : c.switches) shown += s + " ";
    EXPECT_EQ(ParseSwitches(c.switches), c.expected) << shown;
  }
}

TEST(ParseSwitchesTest, ValuesThatAreNoWholeNumberAreRefused) {
  // Read by their digits alone these would purge far more than asked.
  for (const char* argument :
       {"/DAYS:-5", "/D:1x2", "/DAYS:3O", "/DAYS:30DAYS", "/SORTBUF:-1", "/S:2,000"}) {
    EXPECT_THROW(ParseSwitches({argument}), Refusal) << argument;
  }
  try {
    ParseSwitches({"/days:-5"});
  } catch (const Refusal& refusal) {
    EXPECT_STREQ(refusal.what(),
                 "Refused: /DAYS:-5 is not a whole number of days. Nothing was changed.");
  }
}

TEST(ParseSwitchesTest, ValuesTooLargeAreRefused) {
  for (const char* argument : {"/DAYS:32768", "/DAYS:40000", "/DAYS:99999999999", "/SORTBUF:65536",
                               "/SORTBUF:99999999999", "/S:4294967296"}) {
    EXPECT_THROW(ParseSwitches({argument}), Refusal) << argument;
  }
  try {
    ParseSwitches({"/days:40000"});
  } catch (const Refusal& refusal) {
    EXPECT_STREQ(refusal.what(),
                 "Refused: /DAYS:40000 is more than 32,767 days. Nothing was changed.");
  }
  EXPECT_EQ(ParseSwitches({"/DAYS:0000000000000030"}).purge_days, 30);  // leading zeros fit
}

// Recognised by the first two characters after upper-casing, as ParseSwitches does; only what
// none of them takes is ignored.
TEST(IgnoredArgumentsTest, NamesWhatNoSwitchRecognises) {
  EXPECT_EQ(IgnoredArguments({"/DAYS:30", "/d", "/ORDERLY", "/s:1", "/zap", "--days=365", "-h",
                              "/X", "DAYS:30", "/", "", "/t", "/list"}),
            (std::vector<std::string>{"--days=365", "-h", "/X", "DAYS:30", "/", ""}));
  EXPECT_EQ(SwitchList(), "/DAYS:n, /ORDER:..., /SORTBUF:n, /ZERO, /TEST, /LIST");
}

}  // namespace
}  // namespace hord
