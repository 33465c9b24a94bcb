// HordList --diff on small banks: what is listed, what is no difference, and in which form.
#include "list/bank_diff.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/real_files.h"
#include "tests/support/records.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

using testing::LiveAccount;
using testing::WriteRecords;

// Keeps the UTF-8 as it comes.
struct Utf8Capture : TextSink {
  // Appended without conversion, so text sent through here matches the UTF-8 expectations as long
  // as it is plain ASCII.
  void Write(std::string_view cp437) override { text += cp437; }
  void WriteUtf8(std::string_view utf8) override { text += utf8; }
  std::string text;
};

// Each test compares whole banks written to disk and gets the listing back as one string. A test
// may call Diff many times: both files are written again under the same names on each call, so a
// call rests on WriteRecords replacing what the call before it left.
class BankDiffTest : public ::testing::Test {
 protected:
  // The lines of --diff from `before` to `after`.
  std::string Diff(const std::vector<AccountRecord>& before,
                   const std::vector<AccountRecord>& after, bool json = false,
                   bool with_passwords = false) {
    WriteRecords(dir_.File("OLD.DAT"), before);
    WriteRecords(dir_.File("HORD.DAT"), after);
    Utf8Capture out;
    const BankDiff diff = WriteBankDiff(testing::RealFiles(), dir_.File("OLD.DAT"),
                                        dir_.File("HORD.DAT"), json, with_passwords, out);
    // One newline per difference holds for the text form and for JSON, so the returned count is
    // checked on each call without a separate test: "- JOHN SMITH\n+ NEW\n" must come with a count
    // of 2. A name printed with a raw line feed would break the sum.
    size_t lines = 0;
    for (char c : out.text) lines += c == '\n';
    EXPECT_EQ(static_cast<size_t>(diff.differences), lines) << out.text;
    return out.text;
  }

  testing::TempDir dir_;
};

// Takes the record by value and returns the changed copy, so one `john` can stand unchanged on one
// side of a comparison and altered on the other.
AccountRecord With(AccountRecord record, const std::function<void(AccountRecord&)>& change) {
  change(record);
  return record;
}

TEST_F(BankDiffTest, WhatIsListed) {
  const AccountRecord john = LiveAccount("JOHN SMITH");
  const AccountRecord mary = LiveAccount("MARY JONES");
  struct Case {
    const char* what;
    std::vector<AccountRecord> before;
    std::vector<AccountRecord> after;
    // The whole expected text, order of lines included. Empty means that no difference may be
    // reported.
    std::string lines;
  } cases[] = {
      {"the same bank", {john, mary}, {john, mary}, ""},
      {"another order", {john, mary}, {mary, john}, ""},
      {"a sort's tidying",
       {With(john,
             [](AccountRecord& r) {
               // Four changes that must give no line against the untouched record: a blank
               // TimeUsed, a negative byte balance, a novice mode of 'x' and another value in raw
               // byte 120. Comparing any of them as stored would make this case fail.
               r.SetTimeUsed(AccountRecord::kBlank16);
               r.SetByteBalance(-5);
               r.SetNoviceMode('x');
               r.bytes()[120] = 0xAB;
             })},
       {john},
       ""},
      {"one dropped, one new", {john, mary}, {mary, LiveAccount("NEW")}, "- JOHN SMITH\n+ NEW\n"},
      {"each field that changed",
       {john},
       {With(john,
             [](AccountRecord& r) {
               // Two changed fields of one account give two lines, each with the name, and
               // TimeBalance comes before LastOnDate. The old values, 10 and "240310", are what
               // LiveAccount fills in when no others are given. Dates are shown as the six stored
               // characters.
               r.SetTimeBalance(510);
               r.SetDateField(AccountRecord::Date::kLastOn, "241224");
             })},
       "~ JOHN SMITH: TimeBalance 10 -> 510\n~ JOHN SMITH: LastOnDate \"240310\" -> \"241224\"\n"},
      {"a password's value never",
       {john},
       {With(john, [](AccountRecord& r) { r.SetPassword("OTHER"); })},
       "~ JOHN SMITH: password changed\n"},
      {"names that differ in case are two accounts",
       {john},
       {LiveAccount("John Smith")},
       "- JOHN SMITH\n+ John Smith\n"},
      {"a name twice, paired in file order",
       {john, With(john, [](AccountRecord& r) { r.SetTimeBalance(20); })},
       {With(john, [](AccountRecord& r) { r.SetTimeBalance(20); })},
       "~ JOHN SMITH: TimeBalance 10 -> 20\n- JOHN SMITH\n"},
      {"a name three times, paired in file order",
       {john, With(john, [](AccountRecord& r) { r.SetTimeBalance(20); }),
        With(john, [](AccountRecord& r) { r.SetTimeBalance(30); })},
       {With(john, [](AccountRecord& r) { r.SetTimeBalance(20); }),
        With(john, [](AccountRecord& r) { r.SetTimeBalance(30); })},
       "~ JOHN SMITH: TimeBalance 10 -> 20\n~ JOHN SMITH: TimeBalance 20 -> 30\n- JOHN SMITH\n"},
      {"a fractional charge stored otherwise, shown alike",
       {With(john,
             [](AccountRecord& r) {
               // The last byte is the exponent, and an exponent of 0 means zero whatever the other
               // three bytes hold. The stored bytes differ from the other record's, yet both read
               // as 0.000.
               r.SetFracTimeCharge(PackedReal{{0x12, 0x34, 0x56, 0}});
             })},
       {john},
       ""},
      {"a fractional charge that changed",
       {john},
       {With(john,
             [](AccountRecord& r) {
               // 0.5 is a power of two, so it survives the packing into four bytes exactly and
               // must print as 0.500.
               PackedReal half;
               PackReal(*Real6FromDouble(0.5), half);
               r.SetFracByteCharge(half);
             })},
       "~ JOHN SMITH: FracByteCharge 0.000 -> 0.500\n"},
      {"empty records counted, not listed",
       {AccountRecord::Empty(), john, AccountRecord::Empty()},
       {john},
       "* empty records: 2 -> 0\n"},
      {"control bytes as glyphs", {LiveAccount("A\x1B[2J\r\n")}, {}, "- A\u2190[2J\u266A\u25D9\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Diff(c.before, c.after), c.lines) << c.what;
}

TEST_F(BankDiffTest, PasswordsOnRequest) {
  const AccountRecord john = LiveAccount("JOHN SMITH");
  const AccountRecord changed = With(john, [](AccountRecord& r) { r.SetPassword("OTHER"); });
  // With passwords asked for, old and new are shown in full, padded with spaces to the 15
  // characters of the field: "SECRET" and nine spaces, "OTHER" and ten.
  EXPECT_EQ(Diff({john}, {changed}, false, true),
            "~ JOHN SMITH: Password \"SECRET         \" -> \"OTHER          \"\n");
  // Without the request JSON still tells that the password changed, but the object has no "old"
  // and "new" keys that could give the value away.
  EXPECT_EQ(Diff({john}, {changed}, true, false),
            "{\"change\":\"changed\",\"name\":\"JOHN SMITH\",\"field\":\"Password\"}\n");
}

TEST_F(BankDiffTest, JsonHasOneObjectPerDifference) {
  const AccountRecord john = LiveAccount("JOHN \"Q\\\" SMITH");
  // The name holds a quote and a backslash, both of which JSON must escape. Lines come in a fixed
  // order: changed fields, removed accounts, added accounts, then the count of empty records.
  EXPECT_EQ(
      Diff({AccountRecord::Empty(), john, LiveAccount("GONE")},
           {With(john,
                 [](AccountRecord& r) {
                   // One field of each JSON form: a whole number, a fraction with three decimals
                   // and a quoted character. In the packed value the exponent byte 0x81 less 0x81
                   // gives 2^0, hence 1.000.
                   r.SetTimeBalance(600);
                   r.SetFracTimeCharge(PackedReal{{0, 0, 0, 0x81}});
                   r.SetNoviceMode('N');
                 }),
            LiveAccount("NEW")},
           true),
      "{\"change\":\"changed\",\"name\":\"JOHN \\\"Q\\\\\\\" SMITH\",\"field\":\"TimeBalance\","
      "\"old\":10,\"new\":600}\n"
      "{\"change\":\"changed\",\"name\":\"JOHN \\\"Q\\\\\\\" SMITH\",\"field\":\"FracTimeCharge\","
      "\"old\":0.000,\"new\":1.000}\n"
      "{\"change\":\"changed\",\"name\":\"JOHN \\\"Q\\\\\\\" SMITH\",\"field\":\"NoviceMode\","
      "\"old\":\"Y\",\"new\":\"N\"}\n"
      "{\"change\":\"removed\",\"name\":\"GONE\"}\n"
      "{\"change\":\"added\",\"name\":\"NEW\"}\n"
      "{\"change\":\"empty records\",\"old\":1,\"new\":0}\n");
}

}  // namespace
}  // namespace hord
