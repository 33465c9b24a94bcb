/*
 * Tests the number fields at two levels: whole edits driven by queued keys, and the parsers that
 * turn text into a number or nullopt. An entry has to parse and lie within the layout's bounds to
 * be stored; otherwise the field beeps and brings back the old value. Enter then stays in the
 * field for another try, while a function key leaves it. A value that was not changed is exempt
 * from the bounds.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/field_editor.h"
#include "console/key_codes.h"
#include "console/number_syntax.h"
#include "tests/support/screen_fixture.h"

namespace hord {
namespace {

constexpr int16_t kX = 3;
constexpr int16_t kY = 7;
constexpr int kValueX = kX + 7;  // after "Level: "

FieldLayout Layout(int16_t width, int32_t minimum, int32_t maximum) {
  return {kX, kY, "Level: ", width, minimum, maximum};
}

class NumberFieldTest : public testing::ScreenTest {
 protected:
  // Clears a field of `length` characters and types `text`.
  void Retype(int length, std::string_view text) {
    Press({kKeyEnd});
    for (int i = 0; i < length; ++i) Press({kKeyBackspace});
    Type(text);
  }
  // The key that ended the edit is left in `ending_`.
  int16_t EditedInteger(int16_t value) {
    ending_ = EditInteger(console_, FieldMode::kEdit, Layout(6, 0, 32000), value);
    EXPECT_EQ(terminal_.keys_left(), 0u);
    return value;
  }
  uint8_t ending_ = kNoKey;
};

TEST_F(NumberFieldTest, BadNumbersBeepAndComeBackWithTheOldValue) {
  // The list mixes numbers out of bounds, such as 32001 and -1, with text that is no number at
  // all. 70000 would not even fit the 16-bit value.
  for (std::string_view bad : {"32001", "70000", "-1", "", "-", "1-2", "--5"}) {
    int bells = terminal_.bells();
    Retype(3, bad);
    // The first Enter is refused with a beep and puts 100 back.
    Press({kKeyEnter, kKeyEnter});  // the second Enter leaves the old value unchanged
    EXPECT_EQ(EditedInteger(100), 100) << bad;
    EXPECT_EQ(terminal_.bells(), bells + 1) << bad;
    EXPECT_EQ(Text(kValueX, kY, 6), "100___") << bad;
    EXPECT_EQ(ending_, kKeyEnter);
  }
}

TEST_F(NumberFieldTest, GoodNumbersAreStoredWithinTheirBounds) {
  // Both bounds are themselves allowed, and leading zeros do not matter.
  for (auto [typed, stored] : {std::pair{"32000", 32000}, {"0", 0}, {"007", 7}}) {
    Retype(3, typed);
    Press({kKeyDown});
    EXPECT_EQ(EditedInteger(100), stored) << typed;
    EXPECT_EQ(ending_, kKeyDown);
  }
  int16_t negative = 0;
  // The sign and five digits fill the six columns exactly.
  Retype(1, "-32768");
  Press({kKeyEnter});
  EditInteger(console_, FieldMode::kEdit, Layout(6, -32768, 32767), negative);
  EXPECT_EQ(negative, -32768);
}

TEST_F(NumberFieldTest, AFunctionKeyLeavesABadNumberAtOnceWithTheOldValue) {
  Retype(3, "99999");
  Press({kKeyF2});
  // One key is enough here: F2 ends the edit although the entry was bad, and the beep and the old
  // value are the only signs of it.
  EXPECT_EQ(EditedInteger(100), 100);
  EXPECT_EQ(ending_, kKeyF2);
  EXPECT_EQ(terminal_.bells(), 1);
  EXPECT_EQ(Text(kValueX, kY, 6), "100___");
}

TEST_F(NumberFieldTest, AnUnchangedValueOutsideTheBoundsIsNeverBad) {
  uint16_t charges = 65535;
  Press({kKeyDown});
  EXPECT_EQ(EditWord(console_, FieldMode::kEdit, Layout(5, 0, 1000), charges), kKeyDown);
  EXPECT_EQ(charges, 65535);
  EXPECT_EQ(terminal_.bells(), 0);
  // Typed back as it was, it is still unchanged.
  Press({kKeyEnd, kKeyBackspace});
  Type("5");
  Press({kKeyEnter});
  EditWord(console_, FieldMode::kEdit, Layout(5, 0, 1000), charges);
  EXPECT_EQ(charges, 65535);
  EXPECT_EQ(terminal_.bells(), 0);
}

TEST_F(NumberFieldTest, ANumberLongerThanItsFieldIsKeptUnlessEdited) {
  int32_t bytes = 123456789;
  EditLongInt(console_, FieldMode::kShow, Layout(5, 0, 999999999), bytes);
  EXPECT_EQ(Text(kValueX, kY, 6), "12345 ");
  Press({kKeyEnter});
  EditLongInt(console_, FieldMode::kEdit, Layout(5, 0, 999999999), bytes);
  EXPECT_EQ(bytes, 123456789);
  Press({kKeyEnd, kKeyBackspace, kKeyEnter});
  EditLongInt(console_, FieldMode::kEdit, Layout(5, 0, 999999999), bytes);
  // Once edited, the five visible digits are the whole number: 12345 less its last digit is 1234,
  // and the hidden 6789 is lost.
  EXPECT_EQ(bytes, 1234);
}

TEST_F(NumberFieldTest, WordFieldsRefuseTheMinusSign) {
  uint16_t value = 5;
  Type("-");
  Press({kKeyEnter});
  EditWord(console_, FieldMode::kEdit, Layout(5, 0, 65535), value);
  // The minus is refused as it is typed, with the trace of its code 45, so it never reaches the
  // parser.
  EXPECT_EQ(Text(1, 1, 6), "ch= 45");
  EXPECT_EQ(value, 5);
}

TEST_F(NumberFieldTest, RealsShowTheirDecimalsAndComeBackAfterABadEntry) {
  Real6 charge = *Real6FromDouble(0.125);
  const FieldLayout real{.x = kX, .y = kY, .label = "Level: ", .width = 8, .decimals = 3};
  EditReal(console_, FieldMode::kShow, real, charge);
  EXPECT_EQ(Text(kValueX, kY, 9), "0.125___ ");
  // Both entries belong to the single edit below. The first is refused and "0.125" returns, which
  // is why the second Retype again clears five characters.
  Retype(5, "1.2.3");
  Press({kKeyEnter});
  Retype(5, "2.5e1");  // the e is upper-cased as it is typed
  Press({kKeyEnter});
  EditReal(console_, FieldMode::kEdit, real, charge);
  EXPECT_EQ(terminal_.bells(), 1);
  EXPECT_TRUE(terminal_.Showed(kValueX, kY, "2.5E1"));
  EXPECT_EQ(Real6ToDouble(charge), 25.0);
  // The field keeps the accepted text as typed and does not redraw it with three decimals.
  EXPECT_EQ(Text(kValueX, kY, 8), "2.5E1___");
}

TEST(NumberSyntaxTest, WholeNumbers) {
  EXPECT_EQ(ParseWholeNumber("123"), 123);
  EXPECT_EQ(ParseWholeNumber("  -45"), -45);
  EXPECT_EQ(ParseWholeNumber("+7"), 7);
  EXPECT_EQ(ParseWholeNumber("999999999999999999"), 999999999999999999);
  // Too long for any field's bounds, and read as beyond them.
  EXPECT_EQ(ParseWholeNumber("-99999999999999999999"), -kLargestWholeNumber);
  // Leading spaces are skipped, but a trailing one makes the text bad.
  for (std::string_view bad : {"", " ", "-", "1-", "1 ", "1 2", "0x1", "$10"}) {
    EXPECT_EQ(ParseWholeNumber(bad), std::nullopt) << bad;
  }
}

TEST(NumberSyntaxTest, Reals) {
  EXPECT_EQ(ParseRealNumber("0.125"), 0.125);
  EXPECT_EQ(ParseRealNumber(" -2"), -2.0);
  EXPECT_EQ(ParseRealNumber("1.5E2"), 150.0);
  EXPECT_EQ(ParseRealNumber("15E-1"), 1.5);
  // A point needs digits on both sides and an E needs digits before and after it. The last entry
  // is well formed but too large for a double.
  for (std::string_view bad : {"", ".5", "5.", "1.2.3", "1E", "E5", "1E+", "--1", "1E999"}) {
    EXPECT_EQ(ParseRealNumber(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace hord
