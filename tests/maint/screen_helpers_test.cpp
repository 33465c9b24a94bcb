/*
 * Checks the helpers that draw the frame, titles, prompts and counters by reading back the
 * characters and colours they leave on an 80-column screen. Each test draws through console_ and
 * looks at cells() for the final state. Text that a helper erases again before it returns has to
 * be looked up in the frames the terminal kept. Keys are queued before the helper that reads them
 * is called, because the call does not return until it has its answer.
 */
#include "maint/screen_helpers.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/key_codes.h"
#include "maint/frame.h"
#include "tests/support/screen_fixture.h"

namespace hord {
namespace {

class FrameTest : public testing::ScreenTest {
 protected:
  // White on black is the known start, which the checks on restored colours and on the untouched
  // background compare with.
  FrameTest() {
    console_.SetTextBackground(Colour::kBlack);
    console_.SetTextColour(Colour::kWhite);
  }
  // Where the text starts on the row, 0 when it is not there.
  int ColumnOf(std::string_view text, int row) const {
    // find counts from 0 and screen columns from 1, so an offset of 18 is column 19.
    size_t at = cells().RowText(row).find(text);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }
};

TEST_F(FrameTest, TheFrameHasItsBoxesVersionAndDate) {
  // Month and day differ, so the date expected at column 71 also settles their order: 01-07-91.
  clock_.Set(LocalTime{1991, 1, 7, 9, 0, 0, 0});
  DrawFrame(console_);
  std::string top(80, '\xC4');
  top.front() = '\xDA';
  top.back() = '\xBF';
  std::string bottom(80, '\xC4');
  bottom.front() = '\xC0';
  bottom.back() = '\xD9';
  // A box is three rows high: 1 to 3 for the title and 22 to 24 for the status line. The row in
  // the middle holds the two sides and the text.
  for (int row : {1, 22}) {
    EXPECT_EQ(cells().RowText(row), top) << row;
    EXPECT_EQ(Text(1, row + 1, 1), "\xB3");
    EXPECT_EQ(Text(80, row + 1, 1), "\xB3");
    EXPECT_EQ(cells().RowText(row + 2), bottom) << row;
    EXPECT_EQ(ColourAt(1, row), Colour::kLightBlue);
    EXPECT_EQ(ColourAt(80, row + 2), Colour::kLightBlue);
  }
  EXPECT_EQ(StatusLine(), std::string(78, ' '));
  EXPECT_EQ(Text(2, 2, 78).substr(0, 10), " Ver 1.2  ");
  EXPECT_EQ(Text(71, 2, 8), "01-07-91");
  EXPECT_EQ(ColourAt(3, 2), Colour::kLightMagenta);
  EXPECT_EQ(ColourAt(78, 2), Colour::kLightMagenta);
  EXPECT_EQ(cells().RowText(25), std::string(80, ' '));  // nothing scrolled
  EXPECT_EQ(BackgroundOf(AttributeAt(40, 12)), Colour::kBlack);
}

TEST_F(FrameTest, TitlesAreCentredBetweenColumnsTwentyAndFiftyNine) {
  struct Case {
    std::string title;
    int column;
  };
  // The columns fit 20 + (40 - length) / 2 with the half dropped: 36 characters give 22 and 39
  // give 20. The last title counts as 5 once its tail is gone, which gives 20 + 17 = 37.
  const Case cases[] = {{std::string(39, 'T'), 20},
                        {std::string(36, 'T'), 22},
                        {std::string(40, 'T'), 20},
                        {"The Hoardhouse System Manager Main Menu", 20},
                        {"Short \x01\x14  ", 37}};  // trailing blanks and control codes dropped
  for (const Case& c : cases) {
    // Fill the whole title field with marks first, so that a short title which leaves part of an
    // older one standing is caught.
    console_.GotoXY(20, 2);
    console_.WriteStr(std::string(40, '#'));
    ShowTitle(console_, c.title);
    EXPECT_EQ(Text(c.column - 1, 2, 1), " ") << c.title;
    EXPECT_EQ(Text(c.column, 2, 1), c.title.substr(0, 1)) << c.title;
    EXPECT_EQ(Text(20, 2, 40).find('#'), std::string::npos) << "the old title stays";
    EXPECT_EQ(ColourAt(c.column, 2), Colour::kLightMagenta);
  }
  // This is the colour the next write would use. A title leaves its own behind, whereas a prompt
  // goes back to white.
  EXPECT_EQ(ForegroundOf(cells().attribute()), Colour::kLightMagenta);
}

TEST_F(FrameTest, PromptsAreCentredYellowAndLeaveWhite) {
  const std::string message(43, 'm');
  ShowPrompt(console_, message);
  // 80 - 43 leaves 37 free columns; half of that, rounded down, is 18, and the text starts one
  // further on.
  EXPECT_EQ(ColumnOf(message, 23), 19);
  EXPECT_EQ(ColourAt(19, 23), Colour::kYellow);
  EXPECT_EQ(ForegroundOf(cells().attribute()), Colour::kWhite);
  ShowPrompt(console_, "");
  EXPECT_EQ(StatusLine(), std::string(78, ' '));
}

TEST_F(FrameTest, LongStatusMessagesStayInsideTheBox) {
  DrawFrame(console_);
  // 92 characters for the 78 columns between the borders, so the last 14 must be cut and neither
  // border overwritten.
  const std::string long_message = "Can't find (" + std::string(30, 'F') + ")" +
                                   ", Strike Any Key To Continue!" + std::string(20, '.');
  ShowPrompt(console_, long_message);
  EXPECT_EQ(StatusLine(), long_message.substr(0, 78));
  EXPECT_EQ(Text(1, 23, 1), "\xB3");
  EXPECT_EQ(Text(80, 23, 1), "\xB3");
  ShowError(console_, std::string(77, 'e'));  // centring would start it on the border
  EXPECT_TRUE(terminal_.Showed(2, 23, std::string(77, 'e')));
  EXPECT_EQ(Text(1, 23, 1), "\xB3");
}

TEST_F(FrameTest, ErrorsShowInLightRedWithABeepForThreeSeconds) {
  const std::string message(43, 'x');
  ShowError(console_, message);
  ASSERT_FALSE(terminal_.frames().empty());
  // The message is already wiped when ShowError returns, so it is read from the first frame kept
  // while it stood there.
  const ScreenBuffer& during = terminal_.frames().front();
  EXPECT_EQ(during.Text(18, 23, 43), message);  // one column left of a prompt
  EXPECT_EQ(ForegroundOf(during.At(18, 23).attribute), Colour::kLightRed);
  EXPECT_EQ(terminal_.bells(), 1);
  EXPECT_GE(clock_.slept_ms(), 3000);
  EXPECT_LE(clock_.slept_ms(), 3020);
  EXPECT_EQ(StatusLine(), std::string(78, ' '));
  EXPECT_EQ(ForegroundOf(cells().attribute()), Colour::kWhite);
}

TEST_F(FrameTest, StrikeAnyKeyLeavesItsKeyForTheNextPrompt) {
  Type("y");
  StrikeAnyKey(console_, "Record Saved");
  EXPECT_TRUE(terminal_.Showed(20, 23, "Record Saved, Strike Any Key To Continue!"));
  EXPECT_EQ(StatusLine(), std::string(78, ' '));
  // The y that ended the wait is still queued, and AskYesNo below takes it as its answer without
  // another key being typed.
  EXPECT_EQ(terminal_.keys_left(), 1u);
  EXPECT_TRUE(AskYesNo(console_, {2, 23, "Save Change's (y/n)? ( )"}));
  Type("n");
  // With no message the comma goes too, and the 27 characters left are centred by themselves at
  // column 27.
  StrikeAnyKey(console_, "");
  EXPECT_TRUE(terminal_.Showed(27, 23, "Strike Any Key To Continue!"));
}

TEST_F(FrameTest, AskChoiceIgnoresUnlistedKeysAndShowsTheCapital) {
  Press({kKeyEsc, kKeyEnter, kKeyF1, kKeyUp});
  Type("xq");
  Type("y");
  EXPECT_EQ(AskChoice(console_, {30, 20, "Delete Record (y/n)? ( )"}, "YN"), 'Y');
  EXPECT_EQ(terminal_.keys_left(), 0u);
  EXPECT_EQ(terminal_.bells(), 0);
  EXPECT_EQ(Text(30, 20, 24), "Delete Record (y/n)? (Y)");
  EXPECT_EQ(ColourAt(30, 20), Colour::kLightGreen);
  // The blank between the last parentheses is the 23rd character of the prompt, so its column is
  // 30 + 22 = 52. Only that cell gets the red background; the parenthesis at 53 keeps the prompt's
  // colours.
  EXPECT_EQ(AttributeAt(52, 20), MakeAttribute(Colour::kYellow, Colour::kRed));
  EXPECT_EQ(AttributeAt(53, 20), MakeAttribute(Colour::kLightGreen, Colour::kBlack));
  EXPECT_EQ(cells().attribute(), MakeAttribute(Colour::kWhite, Colour::kBlack));
  // While it waited, the cursor stood on the blank answer cell.
  ASSERT_FALSE(terminal_.frames().empty());
  EXPECT_EQ(terminal_.frames().front().cursor_column(), 52);
  EXPECT_EQ(terminal_.frames().front().Text(52, 20, 1), " ");
}

TEST_F(FrameTest, RecordNumbersCountFromOneAndWipeWhatWasThere) {
  console_.GotoXY(50, 4);
  console_.WriteStr(std::string(30, '#'));
  // Both numbers are passed counted from zero and shown one higher: 0, 0 as 1/1, and 1233, 32766
  // as 1234/32767.
  ShowRecordNumber(console_, 50, 4, 0, 0);
  EXPECT_EQ(Text(50, 4, 21), "Record #1/1          ");
  EXPECT_EQ(ColourAt(50, 4), Colour::kLightCyan);
  // The text starts at column 50, which puts the number at 58, the slash at 59 and the total at
  // 60.
  EXPECT_EQ(ColourAt(58, 4), Colour::kLightGreen);
  EXPECT_EQ(ColourAt(59, 4), Colour::kYellow);
  EXPECT_EQ(ColourAt(60, 4), Colour::kLightGreen);
  ShowRecordNumber(console_, 50, 4, 1233, 32766);
  EXPECT_EQ(Text(50, 4, 24), "Record #1234/32767      ");
}

TEST_F(FrameTest, WriteSpacesWritesAtLeastOne) {
  // The second number is how far the cursor must move. Zero and negative counts still write one
  // space, and 78 stops at column 79, before the row ends.
  for (auto [count, written] : {std::pair{3, 3}, {0, 1}, {-5, 1}, {78, 78}}) {
    console_.GotoXY(1, 10);
    WriteSpaces(console_, static_cast<int16_t>(count));
    EXPECT_EQ(cells().cursor_column(), 1 + written) << count;
  }
}

TEST_F(FrameTest, ClearWorkAreaBlanksRowsFourToTwentyOne) {
  // Mark one row more at each end than the work area has, so that clearing too much shows as well
  // as clearing too little.
  for (int row = 3; row <= 22; ++row) {
    console_.GotoXY(1, row);
    console_.WriteStr(std::string(10, '#'));
  }
  ClearWorkArea(console_);
  EXPECT_EQ(Text(1, 3, 10), std::string(10, '#'));
  EXPECT_EQ(Text(1, 22, 10), std::string(10, '#'));
  for (int row = 4; row <= 21; ++row) EXPECT_EQ(Text(1, row, 10), std::string(10, ' ')) << row;
}

}  // namespace
}  // namespace hord
