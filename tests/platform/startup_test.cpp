/*
 * Checks how the command line and the environment become one StartupSettings. ReadStartupSettings
 * is called directly with made-up arguments and environments, so those cases do not depend on the
 * machine's own. It takes the start-up options out of the vector it is given and returns what they
 * chose. The last test builds a whole Startup from an argv, which also reads the process umask.
 */
#include "platform/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scoped_umask.h"

namespace hord {
namespace {

struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;
  Environment environment;
  std::vector<std::string> left;  // what the program itself gets
  Charset charset;
  std::string log_path;
};

// The start-up options are taken out wherever they stand and only in their exact spelling; the
// command line wins over the environment.
TEST(StartupSettingsTest, StartUpOptionsLeaveTheCommandLineAndWinOverTheEnvironment) {
  // The presence of --log= decides, not its value: given empty, it still overrides HORD_LOG and
  // leaves no log path. Letter case counts for the option but not for the variable's value:
  // --CP437 stays an argument, while HORD_CHARSET=CP437 selects the code page.
  const OptionCase cases[] = {
      {"none", {"HORD.CFG", "/SUMARY"}, {}, {"HORD.CFG", "/SUMARY"}, Charset::kLocale, ""},
      {"cp437 first", {"--cp437", "HORD.CFG"}, {}, {"HORD.CFG"}, Charset::kCp437, ""},
      {"cp437 last",
       {"HORD.DAT", "/D:30", "--cp437"},
       {},
       {"HORD.DAT", "/D:30"},
       Charset::kCp437,
       ""},
      {"log between",
       {"HORD.CFG", "--log=/var/log/hord.log", "/S"},
       {},
       {"HORD.CFG", "/S"},
       Charset::kLocale,
       "/var/log/hord.log"},
      {"HORD_LOG",
       {"HORD.DAT"},
       {{"HORD_LOG", "changes.log"}},
       {"HORD.DAT"},
       Charset::kLocale,
       "changes.log"},
      {"--log over HORD_LOG",
       {"--log=mine.log", "HORD.DAT"},
       {{"HORD_LOG", "changes.log"}},
       {"HORD.DAT"},
       Charset::kLocale,
       "mine.log"},
      {"--log= alone is no file",
       {"--log=", "HORD.DAT"},
       {{"HORD_LOG", "changes.log"}},
       {"HORD.DAT"},
       Charset::kLocale,
       ""},
      {"HORD_CHARSET",
       {"HORD.DAT"},
       {{"HORD_CHARSET", "CP437"}},
       {"HORD.DAT"},
       Charset::kCp437,
       ""},
      {"another HORD_CHARSET",
       {"HORD.DAT"},
       {{"HORD_CHARSET", "utf-8"}},
       {"HORD.DAT"},
       Charset::kLocale,
       ""},
      // Not the options: left for the program's own rules to refuse or take.
      {"look-alikes",
       {"--CP437", "--log", "-log=x", "/log=x", "--cp437x"},
       {},
       {"--CP437", "--log", "-log=x", "/log=x", "--cp437x"},
       Charset::kLocale,
       ""},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because the call edits the vector in place and the table is const.
    std::vector<std::string> arguments = c.arguments;
    StartupSettings settings = ReadStartupSettings(arguments, c.environment);
    EXPECT_EQ(arguments, c.left);
    EXPECT_EQ(settings.charset, c.charset);
    EXPECT_EQ(settings.log_path, c.log_path);
  }
}

TEST(StartupSettingsTest, TheEnvironmentIsReadOnceIntoTheSettings) {
  std::vector<std::string> arguments;
  StartupSettings unset = ReadStartupSettings(arguments, {});
  EXPECT_FALSE(unset.no_colour);
  EXPECT_EQ(unset.escape_delay_ms, kEscapeDelayMs);
  EXPECT_EQ(unset.terminal_type, "");
  // An optional tells an unset RETRY_COUNT from one that is set, whose text is kept raw, leading
  // blank included.
  EXPECT_FALSE(unset.retry_count.has_value());
  EXPECT_EQ(unset.invoking_user, "");

  StartupSettings set = ReadStartupSettings(arguments, {{"NO_COLOR", "1"},
                                                        {"ESCDELAY", "80"},
                                                        {"TERM", "syncterm"},
                                                        {"RETRY_COUNT", " $10"},
                                                        {"SUDO_USER", "sysop"}});
  EXPECT_TRUE(set.no_colour);
  EXPECT_EQ(set.escape_delay_ms, 80);
  EXPECT_EQ(set.terminal_type, "syncterm");
  EXPECT_EQ(set.retry_count, " $10");  // the retrying layer reads it by its own rule
  EXPECT_EQ(set.invoking_user, "sysop");
}

TEST(StartupSettingsTest, EmptyNoColorAndUnreadableEscDelayKeepTheDefaults) {
  struct Case {
    // Zero is a valid delay and 99999 is lowered to the ceiling of 60000. Text that is empty, not
    // a number, negative or, like 123456, six digits long gives the default instead of the
    // ceiling.
    const char* delay;
    int ms;
  } cases[] = {{"", kEscapeDelayMs}, {"abc", kEscapeDelayMs}, {"-5", kEscapeDelayMs},    {"0", 0},
               {"1000", 1000},       {"99999", 60000},        {"123456", kEscapeDelayMs}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    std::vector<std::string> arguments;
    StartupSettings settings =
        ReadStartupSettings(arguments, {{"NO_COLOR", ""}, {"ESCDELAY", c.delay}});
    // NO_COLOR set to an empty string counts as not set.
    EXPECT_FALSE(settings.no_colour);
    EXPECT_EQ(settings.escape_delay_ms, c.ms);
  }
}

// The umask is read once, at start-up, and the locale and the environment with it.
TEST(StartupTest, ReadsTheUmaskAndTheCommandLine) {
  // Must stand before the Startup below, whose constructor reads the umask.
  testing::ScopedUmask group_only(027);
  char program[] = "HordSort";
  char bank[] = "HORD.DAT";
  char cp437[] = "--cp437";
  // argv needs writable char pointers, hence the arrays above. The count passed below is 3, which
  // leaves out the closing null.
  char* argv[] = {program, cp437, bank, nullptr};
  const Startup startup(3, argv);
  // New files start from 0666, and umask 027 takes away group write and all access for others:
  // 0666 & ~027 = 0640.
  EXPECT_EQ(startup.settings().new_file_mode, 0640u);
  // Both the program name and --cp437 are gone, so only the bank's name is left.
  EXPECT_EQ(startup.arguments(), std::vector<std::string>{"HORD.DAT"});
  EXPECT_TRUE(startup.settings().cp437());
  EXPECT_FALSE(startup.settings().locale_utf8) << "not asked under --cp437";
}

}  // namespace
}  // namespace hord
