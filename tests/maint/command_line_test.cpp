/*
 * Checks that BatchCommand cuts an argument to 25 characters and capitalizes it, and that
 * RunsSummaryRebuild then finds "/S" anywhere in the result.
 */
#include "maint/command_line.h"

#include <gtest/gtest.h>

namespace hord {
namespace {

TEST(CommandLineTest, SlashSInTheFirst25CharactersRunsTheRebuild) {
  struct Case {
    std::string argument;
    bool rebuild;
  } cases[] = {
      {"/SUMARY", true},
      {"/sumary", true},
      {"/SORT", true},
      {"x/s", true},
      {"", false},
      {"S", false},
      {"/", false},
      {"/X", false},
      {std::string(23, '-') + "/S", true},
      {std::string(24, '-') + "/S", false},
      {std::string(25, '-') + "/S", false},
  };
  // After 23 dashes the S is character 25 and survives the cut; after 24 it is character 26 and is
  // lost.
  for (const Case& c : cases) {
    EXPECT_EQ(RunsSummaryRebuild(BatchCommand(c.argument)), c.rebuild) << c.argument;
  }
  EXPECT_EQ(BatchCommand("/sumary \x84"), "/SUMARY \x84");  // ASCII letters only
  EXPECT_EQ(BatchCommand(std::string(30, 'a')), std::string(25, 'A'));
}

}  // namespace
}  // namespace hord
