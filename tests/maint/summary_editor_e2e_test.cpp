// The summary table editor end to end: the built HordSM in a tmux pane, driven by keys as the
// operator would, and the files it wrote checked byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/hordsm_pane.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::Account;
using testing::ReadText;
using testing::TmuxSession;
using testing::WriteRecords;
using testing::WriteText;

class SummaryEditorEndToEnd : public testing::HordSMPaneTest {};

TEST_F(SummaryEditorEndToEnd, SummaryRebuildIsSaved) {
  WriteText(Path("HORD.SUM"),
            "10\r\n2\r\n0\r\n4\r\n5000\r\n6\r\n0\r\n8\r\n0\r\n0\r\n11\r\n12\r\n"
            "\r\n\r\n\r\n\r\n");
  WriteRecords(Path("HORD.DAT"),
               std::vector<AccountRecord>{AccountRecord::Empty(), Account("A", 30, 500),
                                          Account("B", 0, 700)});
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Keys("e");
  ASSERT_TRUE(pane.WaitFor("(F3) to Re-Build")) << pane.Screen();
  pane.Keys("F3");
  ASSERT_TRUE(pane.WaitFor("Ave Byte Balance Stored: 600")) << pane.Screen();
  pane.Keys("NPage");
  ASSERT_TRUE(pane.WaitFor("Save Changes Made During Edit (y/n)? ( )")) << pane.Screen();
  pane.Keys("y");
  Quit(pane);

  EXPECT_EQ(ReadText(Path("HORD.SUM")),
            "30\r\n2\r\n30\r\n4\r\n5000\r\n6\r\n1200\r\n8\r\n1\r\n2\r\n11\r\n12\r\n"
            "\r\n\r\n\r\n\r\n");
}

}  // namespace
}  // namespace hord
