/*
 * Feeds queued keys to the field editors and checks the value, the ending key, the bells and the
 * drawn row. The keys must be queued before the edit is called, because the editor reads them
 * until one ends the edit. The edited string is changed in place, and the ending key comes back as
 * the result, which StepField then turns into the number of the next field. A field being edited
 * is filled up with shade characters and a finished or merely shown one with underscores, so the
 * filler tells which drawing a check has caught.
 */
#include "console/field_editor.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "tests/support/screen_fixture.h"

namespace hord {
namespace {

constexpr int16_t kX = 5;
constexpr int16_t kY = 10;
constexpr std::string_view kLabel = "Name: ";
// The label's six characters put the first cell of the value at column 11.
constexpr int kValueX = kX + 6;
// Filler for a whole 8-column field; substr(n) gives what remains after a value of n characters,
// so substr(3) is five shades.
const std::string kShades(8, '\xB0');

FieldLayout Layout(int16_t width, LongValue long_value = LongValue::kCut) {
  return {.x = kX, .y = kY, .label = kLabel, .width = width, .long_value = long_value};
}

class FieldEditorTest : public testing::ScreenTest {
 protected:
  // Light cyan already has the intensity bit set, so the dim parts that the tests find must come
  // from the editor itself.
  FieldEditorTest() { console_.SetTextColour(Colour::kLightCyan); }

  // Edits `value` in an 8-column text field with the keys queued so far; the key that ended
  // the edit is left in `ending_`.
  std::string EditedText(std::string value) {
    ending_ = EditText(console_, FieldMode::kEdit, Layout(8), value);
    // A key left over would mean that the edit ended too early, and it would spill into the next
    // edit of the same test.
    EXPECT_EQ(terminal_.keys_left(), 0u);
    return value;
  }
  uint8_t ending_ = kNoKey;
  bool Bright(int column) const { return (AttributeAt(column, kY) & kIntensityBit) != 0; }
};

TEST_F(FieldEditorTest, ShowModeDrawsDimLabelBrightValueAndUnderscores) {
  std::string value = "abc";
  EXPECT_EQ(EditText(console_, FieldMode::kShow, Layout(8), value), kNoKey);
  // Fifteen columns are the label's 6, the field's 8 and one blank that the editor draws after the
  // field.
  EXPECT_EQ(Text(kX, kY, 15), "Name: abc_____ ");
  EXPECT_FALSE(Bright(kX));
  EXPECT_TRUE(Bright(kValueX));
  EXPECT_FALSE(Bright(kValueX + 3));
  EXPECT_FALSE(Bright(kValueX + 8));
  EXPECT_EQ(ForegroundOf(AttributeAt(kValueX, kY)), Colour::kLightCyan);
  EXPECT_EQ(cells().attribute() & kIntensityBit, kIntensityBit);  // left bright
  EXPECT_EQ(terminal_.frames().size(), 0u);  // nothing read, nothing waited for
}

TEST_F(FieldEditorTest, ShowModeCutsTheCallersTextAndThePathUpperCasesIt) {
  std::string text = "abcdefghijk";
  EditText(console_, FieldMode::kShow, Layout(8), text);
  // Even without an edit the caller's string is cut to the field's width, here from 11 characters
  // to 8, because Layout defaults to LongValue::kCut.
  EXPECT_EQ(text, "abcdefgh");
  std::string path = "c:\\hord\\hord.dat";
  EditPath(console_, FieldMode::kShow, Layout(12), path);
  EXPECT_EQ(path, "C:\\HORD\\HORD");
}

TEST_F(FieldEditorTest, ControlBytesOfAValueAreDrawnNotActedOn) {
  const std::string hostile("\r\n\b\a\x1B", 5);
  std::string value = hostile;
  EditText(console_, FieldMode::kShow, Layout(8), value);
  EXPECT_EQ(Text(kX, kY, 15), "Name: " + hostile + "___ ");
  EXPECT_EQ(Text(1, kY + 1, 80), std::string(80, ' '));  // nothing spilled onto the next row
  EXPECT_EQ(terminal_.bells(), 0);
  Press({kKeyDel, kKeyEnter});  // the redraw after an edit draws the bytes too
  // Del at the start removes the CR, and the four control bytes left are followed by four
  // underscores.
  EXPECT_EQ(EditedText(hostile), hostile.substr(1));
  EXPECT_EQ(Text(kValueX, kY, 8), hostile.substr(1) + "____");
}

TEST_F(FieldEditorTest, TypingOverwritesAndTheFinalRedrawIsDim) {
  Type("XY");
  Press({kKeyEnter});
  // Typing replaces the character under the cursor: X and Y take the places of a and b, and c
  // stays.
  EXPECT_EQ(EditedText("abc"), "XYc");
  EXPECT_EQ(ending_, kKeyEnter);
  // The first drawing is looked up among the frames already sent, since the final redraw has
  // replaced its shades with underscores on the screen.
  EXPECT_TRUE(terminal_.Showed(kX, kY, "Name: abc" + kShades.substr(3) + " "));
  EXPECT_TRUE(terminal_.Showed(kValueX, kY, "XYc"));
  EXPECT_EQ(Text(kValueX, kY, 8), "XYc_____");
  EXPECT_TRUE(Bright(kValueX));
  EXPECT_FALSE(Bright(kValueX + 3));
  // An edit leaves the console's own attribute dim, whereas show mode leaves it bright.
  EXPECT_EQ(cells().attribute() & kIntensityBit, 0);
}

TEST_F(FieldEditorTest, TypingIntoAFullFieldBeeps) {
  Type("12345678z");
  Press({kKeyEnter});
  // Eight characters fill the field, so the z is dropped with a beep and the edit goes on to
  // Enter.
  EXPECT_EQ(EditedText(""), "12345678");
  EXPECT_EQ(terminal_.bells(), 1);
}

TEST_F(FieldEditorTest, CursorKeysMoveWithinTheValue) {
  Press({kKeyEnd});
  Type("e");
  Press({kKeyHome});
  Type("Z");
  Press({kKeyRight, kKeyRight, kKeyLeft});
  Type("Q");
  Press({kKeyEnter});
  // End and e give "abcde", Home and Z give "Zbcde" with the cursor on b. Two steps right and one
  // left put it on c, which Q replaces.
  EXPECT_EQ(EditedText("abcd"), "ZbQde");
  EXPECT_EQ(terminal_.bells(), 0);
}

TEST_F(FieldEditorTest, LeftAtTheStartEndsAsUpAndRightAtTheEndAsDown) {
  Press({kKeyLeft});
  EXPECT_EQ(EditedText("ab"), "ab");
  EXPECT_EQ(ending_, kKeyUp);
  // The first two steps only bring the cursor behind the b; the third has nowhere to go and ends
  // the edit.
  Press({kKeyRight, kKeyRight, kKeyRight});
  EXPECT_EQ(EditedText("ab"), "ab");
  EXPECT_EQ(ending_, kKeyDown);
}

TEST_F(FieldEditorTest, DelRemovesTheCharacterAfterTheCursor) {
  Press({kKeyRight, kKeyDel});
  Type("X");
  Press({kKeyEnd, kKeyDel, kKeyEnter});  // at the end Del does nothing
  // Del takes the b and leaves "acd" with the cursor on c, which X then replaces.
  EXPECT_EQ(EditedText("abcd"), "aXd");
  EXPECT_TRUE(terminal_.Showed(kValueX, kY, "acd" + kShades.substr(3)));
}

TEST_F(FieldEditorTest, InsOpensASpaceAndTheCursorStays) {
  Press({kKeyRight, kKeyIns});
  Type("X");
  Press({kKeyEnter});
  // Ins makes "a bcd" with the cursor still on the new space, so X fills the gap instead of
  // overwriting b.
  EXPECT_EQ(EditedText("abcd"), "aXbcd");
  EXPECT_TRUE(terminal_.Showed(kValueX, kY, "a bcd"));
}

TEST_F(FieldEditorTest, InsOnAFullValueBeepsAndChangesNothing) {
  Press({kKeyIns, kKeyEnter});
  EXPECT_EQ(EditedText("12345678"), "12345678");
  EXPECT_EQ(terminal_.bells(), 1);
}

TEST_F(FieldEditorTest, BackspaceRemovesBeforeTheCursorAndBeepsAtTheStart) {
  Press({kKeyEnd, kKeyBackspace, kKeyHome, kKeyBackspace});
  Type("X");
  Press({kKeyEnter});
  // Backspace at the end takes the d. The one after Home has nothing before it and beeps, and X
  // then replaces the a.
  EXPECT_EQ(EditedText("abcd"), "Xbc");
  EXPECT_EQ(terminal_.bells(), 1);
  EXPECT_TRUE(terminal_.Showed(kValueX, kY, "abc" + kShades.substr(3)));
}

TEST_F(FieldEditorTest, CharactersOutsideTheSetLeaveTheTraceAndBeep) {
  Press({kKeyTab});
  Type("\x7F\xFF");
  Press({kKeyEnter});
  EXPECT_EQ(EditedText("ab"), "ab");
  EXPECT_EQ(terminal_.bells(), 3);
  // Each refused character writes its code, padded to three places, over the same top left corner.
  // Only the last trace is still on the screen, so the earlier two are looked up in the frames.
  EXPECT_TRUE(terminal_.Showed(1, 1, "ch=  9"));
  EXPECT_TRUE(terminal_.Showed(1, 1, "ch=127"));
  EXPECT_EQ(Text(1, 1, 6), "ch=255");
}

// Letters, box lines and symbols above 127 are typed as themselves, also where their code is an
// extended key's: Ñ (165) is not Alt+I, the box corners 201 to 210 not F1 to F10, ß (225) not
// Del, and so on.
TEST_F(FieldEditorTest, EveryCharacterAbove127IsTypedEvenWhereItsCodeIsAKeys) {
  std::string every;
  // Code 255 is left out because a text field refuses it, as the test above shows. The 127 codes
  // go in pieces of 8, the field's width, and the last piece has 7.
  for (int code = 128; code <= 254; ++code) every += static_cast<char>(code);
  for (size_t from = 0; from < every.size(); from += 8) {
    const std::string typed = every.substr(from, 8);
    SCOPED_TRACE(static_cast<int>(static_cast<uint8_t>(typed[0])));
    Type(typed);
    Press({kKeyEnter});
    EXPECT_EQ(EditedText(""), typed);
    EXPECT_EQ(ending_, kKeyEnter);
  }
  // The literal is split because a hex escape takes every hex digit that follows: unsplit, the E
  // of "EZ" would become part of \xA5. The name's ten characters also need a field wider than the
  // usual 8.
  Type(
      "JOS\x90 NU\xA5"
      "EZ");
  Press({kKeyEnter});
  std::string name;
  EXPECT_EQ(EditText(console_, FieldMode::kEdit, Layout(25), name), kKeyEnter);
  EXPECT_EQ(name,
            "JOS\x90 NU\xA5"
            "EZ");
  EXPECT_EQ(terminal_.bells(), 0);
}

TEST_F(FieldEditorTest, EveryEndingKeyEndsTheEditWithItsCode) {
  // Tab is not among these: a text field refuses it as a character and beeps.
  const uint8_t ending[] = {kKeyEnter,    kKeyEsc,      kKeyF1,      kKeyF2,   kKeyF10,
                            kKeyUp,       kKeyDown,     kKeyPgUp,    kKeyPgDn, kKeyCtrlPgUp,
                            kKeyCtrlPgDn, kKeyCtrlHome, kKeyCtrlEnd, kKeyAltI, kKeyAltD};
  for (uint8_t key : ending) {
    Press({key});
    EXPECT_EQ(EditedText("abc"), "abc");
    EXPECT_EQ(ending_, key);
  }
  EXPECT_EQ(terminal_.bells(), 0);
}

TEST_F(FieldEditorTest, PathFieldsUpperCaseAndRefuseSpacesAndAsterisks) {
  std::string path = "";
  Type("hord *.dat");
  Press({kKeyEnter});
  EditPath(console_, FieldMode::kEdit, Layout(12), path);
  // The space and the asterisk are dropped one by one with a beep each, and the rest of the name
  // is still taken.
  EXPECT_EQ(path, "HORD.DAT");
  EXPECT_EQ(terminal_.bells(), 2);
  EXPECT_TRUE(terminal_.Showed(1, 1, "ch= 32"));
  EXPECT_EQ(Text(1, 1, 6), "ch= 42");
}

TEST_F(FieldEditorTest, AKeptLongValueSurvivesUnlessTheOperatorChangesIt) {
  const std::string long_name = "c:\\bbs\\doors\\hoardhouse\\hord.dat";
  std::string path = long_name;
  EditPath(console_, FieldMode::kShow, Layout(12, LongValue::kKeep), path);
  EXPECT_EQ(path, long_name);
  // Only the drawing is cut to 12 columns and upper-cased; the caller's string keeps its full
  // length and its lower case.
  EXPECT_EQ(Text(kValueX, kY, 12), "C:\\BBS\\DOORS");
  Press({kKeyDown});
  EditPath(console_, FieldMode::kEdit, Layout(12, LongValue::kKeep), path);
  EXPECT_EQ(path, long_name);
  Press({kKeyEnd, kKeyBackspace, kKeyEnter});
  EditPath(console_, FieldMode::kEdit, Layout(12, LongValue::kKeep), path);
  // A single change makes the visible 12 characters the whole value: Backspace leaves 11 of them,
  // and the hidden tail is gone.
  EXPECT_EQ(path, "C:\\BBS\\DOOR");
}

TEST_F(FieldEditorTest, CharsComeBackPaddedToTheirWidth) {
  struct Case {
    std::string chars;
    std::vector<uint8_t> keys;  // then `typed`, then Enter
    std::string typed;
    std::string after;
    std::string shown;  // once the edit is over
  };
  // The explicit length keeps the two zero bytes, at which a plain literal would end the string.
  const std::string control_bytes("AB\0\0\x01\x02", 6);
  const Case cases[] = {
      {"910107", {}, "", "910107", "910107"},
      {"9101  ", {}, "", "9101  ", "9101__"},
      {"91", {}, "", "91    ", "91____"},
      // The trailing spaces are not part of the edit: End stops before them.
      {"9101  ", {kKeyEnd}, "31", "910131", "910131"},
      // Trailing control bytes are: they stay, and End goes past them.
      {control_bytes + "    ",
       {kKeyRight, kKeyRight},
       "C",
       std::string("ABC\0\x01\x02    ", 10),
       std::string("ABC\0\x01\x02____", 10)},
      {control_bytes + "    ", {kKeyEnd}, "Z", control_bytes + "Z   ", control_bytes + "Z___"},
  };
  for (const Case& c : cases) {
    std::string chars = c.chars;
    // The result always has the field's full width, so the expected value supplies it: "91" in six
    // columns comes back with four spaces.
    const int16_t width = static_cast<int16_t>(c.after.size());
    for (uint8_t key : c.keys) Press({key});
    Type(c.typed);
    Press({kKeyEnter});
    EditChars(console_, FieldMode::kEdit, {kX, kY, kLabel, width}, chars);
    EXPECT_EQ(chars, c.after) << ::testing::PrintToString(c.chars);
    EXPECT_EQ(Text(kValueX, kY, width), c.shown) << ::testing::PrintToString(c.chars);
  }
}

// Fields are numbered from 1 to the given last one, here 10, and stepping wraps at both ends. A
// key that moves comes back as plain Down or Up, so Ctrl+Home returns Down with field 1 and
// Ctrl+End returns Up with field 10. Other keys leave both the field and the key as they were.
TEST(StepFieldTest, TheEndingKeyPicksTheNextField) {
  struct Case {
    uint8_t key;
    int16_t field;
    int16_t next;
    uint8_t key_after;
  };
  const Case cases[] = {
      {kKeyTab, 3, 4, kKeyDown},    {kKeyEnter, 3, 4, kKeyDown},    {kKeyDown, 3, 4, kKeyDown},
      {kKeyEnter, 10, 1, kKeyDown}, {kKeyUp, 3, 2, kKeyUp},         {kKeyUp, 1, 10, kKeyUp},
      {kKeyUp, 0, 10, kKeyUp},      {kKeyCtrlHome, 7, 1, kKeyDown}, {kKeyCtrlEnd, 2, 10, kKeyUp},
      {kKeyEsc, 4, 4, kKeyEsc},     {kKeyPgDn, 4, 4, kKeyPgDn},     {kKeyF2, 4, 4, kKeyF2},
  };
  for (const Case& c : cases) {
    int16_t field = c.field;
    uint8_t key = c.key;
    StepField(FieldMode::kEdit, field, 10, key);
    EXPECT_EQ(field, c.next) << int(c.key) << " on " << c.field;
    EXPECT_EQ(key, c.key_after) << int(c.key) << " on " << c.field;
  }
  int16_t field = 3;
  uint8_t key = kKeyDown;
  // In show mode even Down moves nothing.
  StepField(FieldMode::kShow, field, 10, key);
  EXPECT_EQ(field, 3);
}

}  // namespace
}  // namespace hord
