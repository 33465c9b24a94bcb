// The built HordSM on HORD.CFG in the test's own folder, in a pane (80x25 unless asked) of a tmux
// server of its own, driven by keys as the operator would. Tests skip where tmux cannot be run. The
// including test program defines HORDSM_PATH, the program it built.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace hord::testing {

class HordSMPaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
  std::string Path(const std::string& name) const { return dir_.File(name); }
  TmuxSession Start(TerminalSize size = {}) const {
    return TmuxSession(dir_.path(), {HORDSM_PATH, "HORD.CFG"}, size);
  }

  // Answers the main menu's last prompt with Q and waits for the program to end.
  void Quit(TmuxSession& pane) const {
    ASSERT_TRUE(pane.WaitFor("Please Make A Selection (A,B,C,D,E, Q=Quit)")) << pane.Screen();
    pane.Keys("q");
    ASSERT_EQ(pane.WaitForExit(), 0) << pane.Screen();
  }

  TempDir dir_;
};

}  // namespace hord::testing
