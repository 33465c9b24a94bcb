/*
 * Parses the arguments in one pass into an `EditCommand`. Up to the word `set`, options take
 * effect as they are met and all other words are collected; what follows `set` is split by
 * position. The number of collected words then decides whether the line is complete: one with
 * `set`, three without. A failure writes its message to `err` and gives no command, so the caller
 * never gets a half-filled one.
 */
#include "edit/edit_command.h"

#include "platform/cp437.h"

namespace hord {
namespace {

bool Refuse(TextSink& err, const char* why) {
  err.Write(std::string("HordEdit: ") + why + "\n");
  return false;
}

// Takes the options before `set`; false after saying why.
bool TakeOption(const std::string& argument, EditCommand& command, TextSink& err) {
  if (argument == "--test") {
    command.test = true;
  } else if (argument == "--ours" || argument == "--theirs") {
    const Resolution wanted = argument == "--ours" ? Resolution::kOurs : Resolution::kTheirs;
    // `kList` means that neither option was given yet. Repeating the same option is harmless; the
    // opposite one is refused.
    if (command.resolution != Resolution::kList && command.resolution != wanted) {
      return Refuse(err, "choose one of --ours and --theirs.");
    }
    command.resolution = wanted;
  } else {
    err.Write("HordEdit: unknown option ");
    err.WriteGlyphs(Utf8ToCp437(argument));
    err.Write(".\n");
    return false;
  }
  return true;
}

bool TakeSet(const std::vector<std::string>& rest, EditCommand& command, TextSink& err) {
  size_t next = 0;
  if (!rest.empty() && rest[0] == "--where") {
    // The whole condition must be a single argument: a second word of it would be taken for the
    // first assignment.
    if (rest.size() < 2) return Refuse(err, "--where needs its conditions: --where EXPR.");
    command.mode = EditCommand::Mode::kSetWhere;
    command.where = rest[1];
    next = 2;
  } else {
    if (rest.empty()) return Refuse(err, "set names the account, or --where EXPR, first.");
    command.mode = EditCommand::Mode::kSetNamed;
    command.name = rest[0];
    next = 1;
  }
  command.assignments.assign(rest.begin() + static_cast<std::ptrdiff_t>(next), rest.end());
  if (command.assignments.empty()) return Refuse(err, "set needs a FIELD=VALUE to make.");
  return true;
}

}  // namespace

std::optional<EditCommand> ParseEditCommand(const std::vector<std::string>& arguments,
                                            TextSink& err) {
  EditCommand command;
  std::vector<std::string> words;
  size_t at = 0;
  // The first argument that is exactly `set` ends the options and file names, so no file can be
  // given by that bare word.
  for (; at < arguments.size() && arguments[at] != "set"; ++at) {
    const std::string& argument = arguments[at];
    // A lone "-" counts as a word, not as an option.
    if (argument.size() > 1 && argument[0] == '-') {
      if (!TakeOption(argument, command, err)) return std::nullopt;
    } else {
      words.push_back(argument);
    }
  }
  if (at < arguments.size()) {  // set
    if (words.size() != 1) {
      Refuse(err, words.empty() ? "no data bank named before set."
                                : "set goes with one data bank: DATABANK set ...");
      return std::nullopt;
    }
    command.bank = words[0];
    // This has to wait until `set` is found, because the options before it are accepted without
    // knowing the form.
    if (command.resolution != Resolution::kList) {
      Refuse(err, "--ours and --theirs go with BEFORE.csv AFTER.csv.");
      return std::nullopt;
    }
    const std::vector<std::string> rest(arguments.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                        arguments.end());
    if (!TakeSet(rest, command, err)) return std::nullopt;
    return command;
  }
  if (words.size() != 3) {
    Refuse(err, words.empty() ? "no data bank named."
                              : "name the data bank, BEFORE.csv and AFTER.csv, or use set.");
    return std::nullopt;
  }
  command.bank = words[0];
  command.before = words[1];
  command.after = words[2];
  return command;
}

}  // namespace hord
