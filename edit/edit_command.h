// HordEdit's command line:
//   HordEdit [--test] [--ours | --theirs] DATABANK BEFORE.csv AFTER.csv
//   HordEdit [--test] DATABANK set NAME FIELD=VALUE...
//   HordEdit [--test] DATABANK set --where EXPR FIELD=VALUE...
// The options may stand anywhere before `set`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "edit/change_decision.h"
#include "platform/text_sink.h"

namespace hord {

struct EditCommand {
  enum class Mode : uint8_t { kExports, kSetNamed, kSetWhere };
  Mode mode = Mode::kExports;
  std::string bank;
  std::string before;  // kExports
  std::string after;
  std::string name;   // kSetNamed
  std::string where;  // kSetWhere
  std::vector<std::string> assignments;
  bool test = false;
  Resolution resolution = Resolution::kList;
};

// Nothing when the command line is wrong, after saying why on `err`.
std::optional<EditCommand> ParseEditCommand(const std::vector<std::string>& arguments,
                                            TextSink& err);

}  // namespace hord
