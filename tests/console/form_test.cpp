/*
 * Shows and runs a form of four fields, one for each kind of value it can edit here: text,
 * integer, padded characters and real. Each field points at a member of the fixture, so an edit
 * changes that member directly. RunForm edits the current field, lets the ending key choose the
 * next and goes on until a key does not step or a set number of edits is used up. The around_edit
 * callback wraps each edit, which lets the tests record the order of the visits.
 */
#include "console/form.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/key_codes.h"
#include "tests/support/screen_fixture.h"

namespace hord {
namespace {

class FormTest : public testing::ScreenTest {
 protected:
  std::string name_ = "abc";
  int16_t level_ = 7;
  std::string date_ = "9101  ";
  // One half has an exact binary form, so it can be compared for equality after passing through
  // Real6.
  Real6 charge_ = *Real6FromDouble(0.5);
  const std::array<FormField, 4> fields_ = {{
      {{2, 4, "Name ", 8}, TextValue{&name_}},
      {{2, 5, "Level ", 3, 0, 110}, &level_},
      {{2, 6, "Date ", 6}, CharsValue{&date_}},
      {{.x = 2, .y = 7, .label = "Charge ", .width = 6, .decimals = 3}, &charge_},
  }};
};

TEST_F(FormTest, ShowFormDrawsEveryFieldWithItsEditorInTheFormsColour) {
  ShowForm(console_, {fields_, Colour::kCyan});
  EXPECT_EQ(Text(2, 4, 14), "Name abc_____ ");
  EXPECT_EQ(Text(2, 5, 10), "Level 7__ ");
  EXPECT_EQ(Text(2, 6, 12), "Date 9101__ ");
  // Three decimals turn 0.5 into "0.500", five characters that leave one underscore in the six
  // columns.
  EXPECT_EQ(Text(2, 7, 14), "Charge 0.500_ ");
  for (int row = 4; row <= 7; ++row) EXPECT_EQ(ColourAt(2, row), Colour::kCyan) << row;
  EXPECT_EQ(terminal_.frames().size(), 0u);  // no key read
}

TEST_F(FormTest, RunFormMovesWhileTheKeysStepAndEndsOnAnyOther) {
  std::vector<int16_t> edited;
  const Form form{fields_, Colour::kGreen,
                  [&](int16_t field, const std::function<uint8_t()>& edit) {
                    // The wrapper must call edit and hand back its key, since that key decides
                    // where the form goes next.
                    edited.push_back(field);
                    return edit();
                  }};
  Type("X");
  Press({kKeyEnter});  // to Level
  Type("42");
  Press({kKeyUp, kKeyUp});  // back to Name, then round to Charge
  Press({kKeyCtrlHome});    // to Name
  Press({kKeyCtrlEnd});     // to Charge
  Press({kKeyUp});          // to Date
  Press({kKeyEnd});
  Type("31");
  Press({kKeyF2});
  int16_t field = 1;
  EXPECT_EQ(RunForm(console_, form, field), kKeyF2);
  EXPECT_EQ(terminal_.keys_left(), 0u);
  EXPECT_EQ(field, 3);  // where the form ended
  EXPECT_EQ(edited, (std::vector<int16_t>{1, 2, 1, 4, 1, 4, 3}));
  EXPECT_EQ(name_, "Xbc");
  EXPECT_EQ(level_, 42);
  EXPECT_EQ(date_, "910131");
  // The charge was visited twice without a change and keeps its value.
  EXPECT_EQ(Real6ToDouble(charge_), 0.5);
}

// A form of a fixed number of edits goes on whatever key ends an edit; the keys still move
// between the fields.
TEST_F(FormTest, AFormOfTwoEditsEditsTwiceWhateverKeysEndThem) {
  struct Case {
    uint8_t first;
    uint8_t second;
    std::vector<int16_t> edited;
  };
  // Every form starts at field 1, and only the first key shows in the visits: Enter moves to 2, Up
  // wraps round to 4, and Esc and PgDn stay. The second key ends the last edit.
  const Case cases[] = {
      {kKeyEnter, kKeyEsc, {1, 2}},
      {kKeyEsc, kKeyEsc, {1, 1}},  // Esc does not end the form: the same field again
      {kKeyUp, kKeyF2, {1, 4}},
      {kKeyPgDn, kKeyEnter, {1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> edited;
    // The form is built anew for each case because its callback holds a reference to that case's
    // own list.
    const Form form{.fields = fields_,
                    .colour = Colour::kGreen,
                    .around_edit =
                        [&](int16_t field, const std::function<uint8_t()>& edit) {
                          edited.push_back(field);
                          return edit();
                        },
                    .edits = 2};
    Press({c.first, c.second});
    int16_t field = 1;
    RunForm(console_, form, field);
    EXPECT_EQ(terminal_.keys_left(), 0u);
    EXPECT_EQ(edited, c.edited) << int{c.first};
  }
}

}  // namespace
}  // namespace hord
