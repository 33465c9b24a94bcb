/*
 * Checks how command-line arguments turn into sort settings, and which arguments stop the run.
 * ParseSwitches answers in separate ways and the tests keep them apart: settings for accepted
 * switches, an `ignored` list for arguments with no leading slash or dash, and a `refusal` for
 * those that look like switches but cannot be used. Numbers that are malformed or out of range
 * come as a thrown Refusal instead.
 */
#include "sort/sort_switches.h"

#include <gtest/gtest.h>

#include "platform/refusal.h"

namespace hord {
namespace {

// Fields not given here, such as restore_name and keep_file, keep the defaults of SortSettings.
SortSettings With(uint16_t sort_buf, int16_t days, SortOrder order, bool zero, bool dry_run = false,
                  bool list = false) {
  SortSettings settings;
  settings.sort_buf = sort_buf;
  settings.purge_days = days;
  settings.sort_order = order;
  settings.purge_zero = zero;
  settings.dry_run = dry_run;
  settings.list_purged = list;
  return settings;
}

SortSettings Parsed(const std::vector<std::string>& switches) {
  SwitchReading reading = ParseSwitches(switches);
  // The message dereferences `refusal`, which works because gtest evaluates what is streamed only
  // when the expectation fails, that is, when a refusal is present.
  EXPECT_FALSE(reading.refusal) << reading.refusal->what();
  return reading.settings;
}

TEST(ParseSwitchesTest, Switches) {
  using O = SortOrder;
  struct Case {
    std::vector<std::string> switches;
    SortSettings expected;
  };
  // 2000 is the buffer size without /SORTBUF. A switch may be shortened to its first letter and
  // typed in either case. A run of colons counts as one and text after a further colon is dropped,
  // so /DAYS:30:99 gives 30. A later /SORTBUF replaces an earlier one, but /ORDER:NAME or NAME+
  // leaves an earlier DATE standing, while NAME- overrides it.
  const Case cases[] = {
      {{}, With(2000, 0, O::kNameAscending, false)},
      {{"/DAYS:30"}, With(2000, 30, O::kNameAscending, false)},
      {{"/days:30"}, With(2000, 30, O::kNameAscending, false)},
      {{"/D:30"}, With(2000, 30, O::kNameAscending, false)},
      {{"/Da:30"}, With(2000, 30, O::kNameAscending, false)},
      {{"/DAYS::30"}, With(2000, 30, O::kNameAscending, false)},
      {{"/DAYS:32767"}, With(2000, 32767, O::kNameAscending, false)},
      {{"/DAYS:30:99"}, With(2000, 30, O::kNameAscending, false)},
      {{"/ORDER:NAME-"}, With(2000, 0, O::kNameDescending, false)},
      {{"/order:name-"}, With(2000, 0, O::kNameDescending, false)},
      {{"/O:DATE"}, With(2000, 0, O::kDateAscending, false)},
      {{"/ORDER:DATE+"}, With(2000, 0, O::kDateAscending, false)},
      {{"/ORDER:DATE-"}, With(2000, 0, O::kDateDescending, false)},
      {{"/ORDER:DATE", "/ORDER:NAME"}, With(2000, 0, O::kDateAscending, false)},
      {{"/ORDER:DATE", "/ORDER:NAME+"}, With(2000, 0, O::kDateAscending, false)},
      {{"/ORDER:DATE", "/ORDER:NAME-"}, With(2000, 0, O::kNameDescending, false)},
      {{"/SORTBUF:5000"}, With(5000, 0, O::kNameAscending, false)},
      {{"/SORTBUF:0"}, With(0, 0, O::kNameAscending, false)},
      {{"/SORTBUF:40000"}, With(40000, 0, O::kNameAscending, false)},
      {{"/SORTBUF:65535"}, With(65535, 0, O::kNameAscending, false)},
      {{"/SORTBUF:10", "/S:20"}, With(20, 0, O::kNameAscending, false)},
      {{"/ZERO"}, With(2000, 0, O::kNameAscending, true)},
      {{"/z"}, With(2000, 0, O::kNameAscending, true)},
      {{"/TEST"}, With(2000, 0, O::kNameAscending, false, true)},
      {{"/list", "/t"}, With(2000, 0, O::kNameAscending, false, true, true)},
      {{"/DAYS:365", "/TEST", "/LIST"}, With(2000, 365, O::kNameAscending, false, true, true)},
      // No switch at all: passed over, and named by the run.
      {{"ZERO", "TEST", "DAYS:5", ""}, With(2000, 0, O::kNameAscending, false)},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& s : c.switches) shown += s + " ";
    EXPECT_EQ(Parsed(c.switches), c.expected) << shown;
  }
  // Ignored arguments keep their order, and an empty one is listed too.
  EXPECT_EQ(ParseSwitches({"/Z", "extra", "", "DAYS:5"}).ignored,
            (std::vector<std::string>{"extra", "", "DAYS:5"}));
}

// A run is destructive: whatever is not plainly a switch stops it, whatever came before.
TEST(ParseSwitchesTest, WhatLooksLikeASwitchButIsNoneIsRefused) {
  struct Case {
    const char* argument;
    const char* message;
  };
  // A longer word is no abbreviation: /DAYS365 and /ORDERLY are unknown, not /DAYS and /ORDER. A
  // colon with nothing after it is a missing value for /d: but one too many for /T:. The messages
  // quote the argument as typed.
  const Case cases[] = {
      {"/XYZ", "Unknown switch: /XYZ"},
      {"--test", "Unknown switch: --test"},
      {"-DAYS:30", "Unknown switch: -DAYS:30"},
      {"-?", "Unknown switch: -?"},
      {"/", "Unknown switch: /"},
      {"-", "Unknown switch: -"},
      {"/DAYS365", "Unknown switch: /DAYS365"},
      {"/ORDERLY", "Unknown switch: /ORDERLY"},
      {"/zap", "Unknown switch: /zap"},
      {"/DAYZ:30", "Unknown switch: /DAYZ:30"},
      {"/DAYS", "Switch without its value: /DAYS (write /DAYS:n)"},
      {"/d:", "Switch without its value: /d: (write /DAYS:n)"},
      {"/SORTBUF", "Switch without its value: /SORTBUF (write /SORTBUF:n)"},
      {"/ORDER:", "Switch without its value: /ORDER: (write /ORDER:...)"},
      {"/ORDER:DAET",
       "Unknown switch value: /ORDER:DAET (NAME, NAME+, NAME-, DATE, DATE+ or DATE-)"},
      {"/o:name--", "Unknown switch value: /o:name-- (NAME, NAME+, NAME-, DATE, DATE+ or DATE-)"},
      {"/ZERO:YES", "Switch takes no value: /ZERO:YES (write /ZERO)"},
      {"/T:", "Switch takes no value: /T: (write /TEST)"},
      {"/RESTORE", "Switch without its value: /RESTORE (write /RESTORE:name)"},
      {"/k:", "Switch without its value: /k: (write /KEEP:file)"},
      {"/FR", "Switch without its value: /FR (write /FROM:file)"},
  };
  for (const Case& c : cases) {
    // The bad argument stands between two good ones, so an accepted switch on either side must not
    // hide the refusal.
    SwitchReading reading = ParseSwitches({"/DAYS:30", c.argument, "/ZERO"});
    // ASSERT rather than EXPECT, because the next line dereferences `refusal`.
    ASSERT_TRUE(reading.refusal) << c.argument;
    EXPECT_STREQ(reading.refusal->what(), c.message);
  }
}

// Names of accounts and files are taken as typed: their case, colons and slashes kept.
TEST(ParseSwitchesTest, NamesAreTakenAsTyped) {
  SortSettings settings = Parsed({"/restore:john smith", "/F:Old/Hord.Bak", "/TEST"});
  EXPECT_EQ(settings.restore_name, "john smith");
  EXPECT_EQ(settings.restore_from, "Old/Hord.Bak");
  EXPECT_TRUE(settings.dry_run);
  // Here the second colon belongs to the name, unlike the one in /DAYS:30:99.
  EXPECT_EQ(Parsed({"/R:Mary: the Second"}).restore_name, "Mary: the Second");
  // Of two /KEEP switches the last one counts.
  EXPECT_EQ(Parsed({"/KEEP:c:keep.txt", "/Keep:/srv/bbs/Keep.Txt"}).keep_file, "/srv/bbs/Keep.Txt");
}

TEST(ParseSwitchesTest, ValuesThatAreNoWholeNumberAreRefused) {
  // Read by their digits alone these would purge far more than asked.
  for (const char* argument :
       {"/DAYS:-5", "/D:1x2", "/DAYS:3O", "/DAYS:30DAYS", "/SORTBUF:-1", "/S:2,000"}) {
    // These come as exceptions, so `Parsed` cannot be used on them. Keeping only the digits would
    // turn -5 into 5 and 1x2 into 12.
    EXPECT_THROW(ParseSwitches({argument}), Refusal) << argument;
  }
  try {
    ParseSwitches({"/days:-5"});
  } catch (const Refusal& refusal) {
    // This message gives the switch in upper case although it was typed as /days, unlike the
    // refusals above that echo the argument.
    EXPECT_STREQ(refusal.what(),
                 "Refused: /DAYS:-5 is not a whole number of days. Nothing was changed.");
  }
}

TEST(ParseSwitchesTest, ValuesTooLargeAreRefused) {
  // 32768 and 65536 are the first values that no longer fit int16_t and uint16_t. Cut to those
  // widths, 40000 days would become -25536 and a buffer of 65536 would become 0. 4294967296 is 2
  // to the 32nd and would become 0 in 32 bits as well, so the range has to be checked before
  // narrowing.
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
  EXPECT_EQ(Parsed({"/DAYS:0000000000000030"}).purge_days, 30);  // leading zeros fit
}

}  // namespace
}  // namespace hord
