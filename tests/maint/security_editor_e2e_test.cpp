// The security table editor end to end: the built HordSM in a tmux pane, driven by keys as the
// operator would, and the files it wrote checked byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doorfiles/security_record.h"
#include "tests/support/hordsm_pane.h"
#include "tests/support/records.h"

namespace hord {
namespace {

using testing::BytesOf;
using testing::ReadBytes;
using testing::TmuxSession;
using testing::WriteRecords;

class SecurityEditorEndToEnd : public testing::HordSMPaneTest {};

SecurityRecord Entry(int16_t level, int16_t max_time) {
  SecurityRecord r;
  r.SetLevel(level);
  r.SetMaxTimeBalance(max_time);
  r.SetMaxByteBalance(LongToReal6(5000));
  return r;
}

TEST_F(SecurityEditorEndToEnd, SecurityEditIsSavedAndSortedOnExit) {
  WriteRecords(Path("HORD.TBL"), std::vector<SecurityRecord>{Entry(10, 60), Entry(20, 90)});
  TmuxSession pane = Start();
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Screen();
  pane.Keys("d");
  ASSERT_TRUE(pane.WaitFor("Record #1/2")) << pane.Screen();
  pane.Keys("5 Delete Escape");  // level 10 becomes 5
  ASSERT_TRUE(pane.WaitFor("Save Change's (y/n)? ( )")) << pane.Screen();
  pane.Keys("y");
  Quit(pane);

  SecurityRecord changed = Entry(10, 60);
  changed.SetLevel(5);
  EXPECT_EQ(ReadBytes(Path("HORD.TBL")),
            BytesOf(std::vector<SecurityRecord>{Entry(20, 90), changed}));
}

}  // namespace
}  // namespace hord
