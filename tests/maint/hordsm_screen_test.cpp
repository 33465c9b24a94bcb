// HordSM's full screen end to end: the built program in a tmux pane of a given size, read back
// with capture-pane as the operator would see it.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace hord {
namespace {

const std::string kHordSM = HORDSM_PATH;

// Runs a shell command and returns its standard output, or an empty string if it could not be
// started. Standard error is included only when the command redirects it.
std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  // Appending by count keeps short reads and zero bytes intact.
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
  ::pclose(pipe);
  return out;
}

// True while the process runs (an ended one waiting for its parent does not).
bool Running(pid_t pid) {
  // The file begins with the pid, the name in brackets and the state letter. Reading by blanks
  // finds the state as long as the program's name contains none. Once the process is gone the file
  // cannot be opened, the read fails and the answer is false.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field, name, state;
  return static_cast<bool>(stat >> pid_field >> name >> state) && state != "Z";
}

// Zero comes back only if the shell ran and tmux itself succeeded.
bool HaveTmux() { return std::system("tmux -V > /dev/null 2>&1") == 0; }

std::string Today() {
  time_t now = ::time(nullptr);
  tm local;
  ::localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%y", &local);
  return text;
}

// One tmux server of its own with one pane running `script` in `folder`.
class TmuxPane {
 public:
  // The process id and a counter make the socket name differ between test processes and between
  // panes of one process, so no test reaches another's server.
  TmuxPane(const std::string& folder, int columns, int rows)
      : socket_("hord-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(count_++)) {
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete before tmux starts it. The inner shell writes its own pid and then execs, which
    // makes that number HordSM's. The outer shell reports the exit code, and the final sleep keeps
    // the pane open to be read.
    std::ofstream(folder + "/run.sh")
        << "export LC_ALL=C.UTF-8\n"
        << "stty -g > before\n"
        << "sh -c 'echo $$ > pid; exec \"$0\" HORD.CFG' '" << kHordSM << "'\n"
        << "echo \"exit=$?\"\n"
        << "stty -g > after\n"
        << "exec sleep 600\n";
    Tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c '" +
         folder + "' 'sh run.sh'");
  }
  // Ends the server with its pane, and so the sleeping script too.
  ~TmuxPane() { Tmux("kill-server"); }

  // The separate socket and the empty configuration keep the user's own tmux sessions and settings
  // out of the test. Error text is returned with the output, which helps in failure messages.
  std::string Tmux(const std::string& arguments) const {
    return Output("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>&1");
  }
  // The pane's rows as CP437 bytes, one byte per column.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    std::string text = Tmux("capture-pane -p");
    for (size_t start = 0; start < text.size();) {
      // A last row without a line feed runs to the end of the text.
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      // Converted to one byte per character, so an index into the row is a column even past the
      // frame's line characters, which take three bytes each in UTF-8.
      rows.push_back(Utf8ToCp437(text.substr(start, end - start)));
      start = end + 1;
    }
    return rows;
  }
  // Waits for the program to show `text` somewhere in the pane; false after ten seconds.
  bool WaitFor(const std::string& text) const {
    // 500 tries with 20 ms between them make the ten seconds; the time tmux needs for each capture
    // comes on top.
    for (int i = 0; i < 500; ++i) {
      for (const std::string& row : Rows()) {
        // Rows are searched one by one, so text that wraps onto a second row is not found.
        if (row.find(text) != std::string::npos) return true;
      }
      ::usleep(20'000);
    }
    return false;
  }
  // The text at 1-based (column, row).
  std::string At(int column, int row, size_t length) const {
    // Each call captures the pane anew, so wait for the screen to settle before comparing several
    // places.
    std::vector<std::string> rows = Rows();
    if (row > static_cast<int>(rows.size())) return "";
    const std::string& line = rows[row - 1];
    // tmux drops blanks at the end of a row, so a row can be shorter than the pane; a place past
    // its end reads as empty.
    if (column > static_cast<int>(line.size())) return "";
    return line.substr(column - 1, length);
  }
  // The shell splits the argument at blanks, so "Escape F1 x" sends three keys, named as tmux
  // names them.
  void Keys(const std::string& keys) const { Tmux("send-keys " + keys); }

 private:
  static inline int count_ = 0;
  std::string socket_;
};

class HordSMScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from here, so no configuration is written; the test body does not run
    // either.
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    // A configuration the save rewrites: a driver letter and a name in small letters.
    testing::WriteText(dir_.File("HORD.CFG"), "p\r\n hord.dat \r\nHORD.TBL\r\n");
  }
  std::string Config() const { return testing::ReadText(dir_.File("HORD.CFG")); }
  std::string Read(const std::string& name) const { return testing::ReadText(dir_.File(name)); }
  // The script writes the pid before HordSM starts, so it can be read once the menu has shown. A
  // missing file gives 0.
  pid_t ProgramPid() const { return std::atoi(Read("pid").c_str()); }

  // Belongs to the fixture and so outlives the pane in the test body, whose script works in this
  // folder.
  testing::TempDir dir_;
};

TEST_F(HordSMScreenTest, FrameAndMenuStandWhereTheyBelongAndQuitSaves) {
  std::string date_before = Today();
  TmuxPane pane(dir_.path(), 80, 25);
  ASSERT_TRUE(pane.WaitFor("Choice? ( )")) << pane.Tmux("capture-pane -p");
  std::string date_after = Today();

  const std::string top = "\xDA" + std::string(78, '\xC4') + "\xBF";
  const std::string bottom = "\xC0" + std::string(78, '\xC4') + "\xD9";
  EXPECT_EQ(pane.At(1, 1, 80), top);
  EXPECT_EQ(pane.At(1, 3, 80), bottom);
  EXPECT_EQ(pane.At(1, 22, 80), top);
  EXPECT_EQ(pane.At(1, 24, 80), bottom);
  EXPECT_EQ(pane.At(1, 2, 1), "\xB3");
  EXPECT_EQ(pane.At(80, 2, 1), "\xB3");
  EXPECT_EQ(pane.At(3, 2, 8), "Ver 1.2 ");
  EXPECT_EQ(pane.At(20, 2, 39), "The Hoardhouse System Manager Main Menu");
  std::string date = pane.At(71, 2, 8);
  EXPECT_TRUE(date == date_before || date == date_after) << date;
  EXPECT_EQ(pane.At(22, 7, 37), "(A) - Hoardhouse Account Maintenance.");
  EXPECT_EQ(pane.At(22, 12, 26), "(Q) - Quit, Return To DOS.");
  EXPECT_EQ(pane.At(35, 16, 11), "Choice? ( )");
  EXPECT_EQ(pane.At(19, 23, 43), "Please Make A Selection (A,B,C,D,E, Q=Quit)");
  // tmux counts from zero, so 43,15 is column 44, row 16 in the terms of At().
  EXPECT_EQ(pane.Tmux("display -p '#{cursor_x},#{cursor_y}'"), "43,15\n");  // the answer cell

  pane.Keys("Escape F1 x");  // ignored
  pane.Keys("q");
  // The script prints this only after HordSM has ended, so the rows read next are those it left
  // behind.
  ASSERT_TRUE(pane.WaitFor("exit=")) << pane.Tmux("capture-pane -p");
  std::vector<std::string> rows = pane.Rows();
  std::string screen;
  // Joined with line feeds so the search below can ask for a line that fills its whole row.
  for (const std::string& row : rows) screen += row + "\n";
  EXPECT_NE(screen.find("\nThe Hoardhouse System Maintenance Program, V1.2 - 01/07/91.\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("exit=0"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Choice?"), std::string::npos) << "the full screen is gone";
  EXPECT_EQ(Read("before"), Read("after"));  // the terminal's modes as they were
  std::string saved = Config();
  EXPECT_EQ(saved.substr(0, 19), "PCBTRAP\r\nHORD.DAT\r\n");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 17);
}

TEST_F(HordSMScreenTest, ASignalEndsItAtOnceWithTheTerminalGivenBackAndNothingSaved) {
  TmuxPane pane(dir_.path(), 80, 25);
  ASSERT_TRUE(pane.WaitFor("Choice? ( )"));
  const std::string config = Config();
  ASSERT_EQ(::kill(ProgramPid(), SIGTERM), 0);
  ASSERT_TRUE(pane.WaitFor("exit=")) << pane.Tmux("capture-pane -p");
  // The shell reports a death by signal as 128 plus its number: 128 + 15 for SIGTERM.
  EXPECT_TRUE(pane.WaitFor("exit=143"));
  EXPECT_EQ(Read("before"), Read("after"));
  EXPECT_EQ(Config(), config);
}

TEST_F(HordSMScreenTest, ALostTerminalEndsIt) {
  TmuxPane pane(dir_.path(), 80, 25);
  ASSERT_TRUE(pane.WaitFor("Choice? ( )"));
  const std::string config = Config();
  // With the pane goes the script that would print the exit code, so the process itself is
  // watched, by a pid read beforehand.
  const pid_t pid = ProgramPid();
  pane.Tmux("kill-pane");
  // Stops as soon as the process is gone, at the latest after 500 waits of 20 ms, ten seconds.
  for (int waited = 0; Running(pid) && waited < 500; ++waited) ::usleep(20'000);
  EXPECT_FALSE(Running(pid)) << "HordSM still runs without its terminal";
  EXPECT_EQ(Config(), config);
}

TEST_F(HordSMScreenTest, ATooSmallTerminalIsToldSo) {
  TmuxPane pane(dir_.path(), 79, 25);
  ASSERT_TRUE(pane.WaitFor("exit=")) << pane.Tmux("capture-pane -p");
  EXPECT_TRUE(pane.WaitFor("exit=1"));
  EXPECT_TRUE(pane.WaitFor("the terminal is 79 columns by 25 rows"));
  EXPECT_EQ(Read("before"), Read("after"));
}

// Needs no pane and no fixture, so it also runs where tmux is not installed.
TEST(HordSMWithoutTerminalTest, InputThatIsNoTerminalIsAClearError) {
  testing::TempDir dir;
  testing::RunOptions options;
  options.working_directory = dir.path();
  // Ends a program that waits for input instead of refusing it.
  options.kill_after_ms = 10'000;
  testing::RunResult result = testing::RunProgram(kHordSM, {"HORD.CFG"}, options);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_NE(result.output.find("HordSM cannot start its screen: standard input is not a terminal."),
            std::string::npos)
      << result.output;
}

}  // namespace
}  // namespace hord
