// The answer to `--version` and `-V`, given before a program looks at any file.
#pragma once

#include <cstdio>
#include <string_view>

#include "platform/version.h"

namespace hord {

// True when the first argument asks for the version; the program's name, the tools' version
// and `notice` are then printed on standard output.
inline bool AnswerVersion(int argc, char** argv, const char* program, const char* notice) {
  if (argc < 2) return false;
  const std::string_view asked = argv[1];
  if (asked != "--version" && asked != "-V") return false;
  std::printf("%s %s\n%s\n", program, kToolsVersion, notice);
  return true;
}

}  // namespace hord
