/*
 * Makes a temporary folder the current one for the length of a test, then returns to the previous
 * one.
 */
#include "tests/support/maint_screen_fixture.h"

#include <unistd.h>

#include <climits>

namespace hord::testing {

MaintScreenTest::MaintScreenTest() {
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) != nullptr) previous_directory_ = here;
  if (::chdir(dir_.path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir_.path();
  // Made after the chdir, as the name is relative.
  config_ = std::make_unique<ConfigFile>(files_, FileName::FromHost("HORD.CFG"));
}

MaintScreenTest::~MaintScreenTest() {
  // Released while its folder is still current.
  config_.reset();
  if (::chdir(previous_directory_.c_str()) != 0) ADD_FAILURE() << "cannot go back";
}

}  // namespace hord::testing
