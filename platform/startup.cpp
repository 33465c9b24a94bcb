/*
 * Turns the command line and the environment into one settings object when a program starts.
 * Startup copies the environment into a map, has ReadStartupSettings take the options out of the
 * arguments, and then adds what only the running process can tell: the locale's character set and
 * the umask. Options are read after the variables they overlap with, so the command line wins.
 */
#include "platform/startup.h"

#include <langinfo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string_view>

extern char** environ;

namespace hord {
namespace {

constexpr std::string_view kCp437Option = "--cp437";
constexpr std::string_view kLogOption = "--log=";
// ESCDELAY above a minute is a typo, not a wish.
constexpr int kLongestEscapeDelayMs = 60000;

// Null means unset, which callers can thus tell from set but empty. The pointer leads into the map
// and lasts no longer than its entry.
const std::string* Variable(const Environment& environment, const std::string& name) {
  auto found = environment.find(name);
  return found == environment.end() ? nullptr : &found->second;
}

bool SameLetters(std::string_view a, std::string_view b) {
  // Given both ends, equal compares the lengths too, so "cp437x" does not match "cp437".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// Milliseconds in plain decimal digits; nothing for anything else.
std::optional<int> DelayOf(const std::string& text) {
  // Five digits at most keep stoi from overflowing; 99999 passes here and is then cut to 60000.
  if (text.empty() || text.size() > 5 ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::min(std::stoi(text), kLongestEscapeDelayMs);
}

Environment ProcessEnvironment() {
  Environment environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    // The first '=' ends the name, so a value may itself contain '='.
    const char* equals = std::strchr(*entry, '=');
    if (equals == nullptr) continue;
    // The first of a name set twice is the one getenv would give.
    environment.emplace(std::string(*entry, static_cast<size_t>(equals - *entry)), equals + 1);
  }
  return environment;
}

bool CharacterTypeIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The umask belongs to the whole process, so this has to run before other threads create files.
mode_t CurrentUmask() {
  // The umask can only be read by setting it; it is put straight back.
  mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

}  // namespace

const StartupSettings& DefaultStartupSettings() {
  static const StartupSettings defaults;
  return defaults;
}

StartupSettings ReadStartupSettings(std::vector<std::string>& arguments,
                                    const Environment& environment) {
  StartupSettings settings;
  if (const std::string* charset = Variable(environment, "HORD_CHARSET")) {
    if (SameLetters(*charset, "cp437")) settings.charset = Charset::kCp437;
  }
  if (const std::string* log = Variable(environment, "HORD_LOG")) settings.log_path = *log;
  // The arguments that stay keep their order. A bare --log= stores an empty path, which also
  // overrides HORD_LOG.
  std::erase_if(arguments, [&](const std::string& argument) {
    if (argument == kCp437Option) {
      settings.charset = Charset::kCp437;
      return true;
    }
    if (argument.starts_with(kLogOption)) {
      settings.log_path = argument.substr(kLogOption.size());
      return true;
    }
    return false;
  });
  if (const std::string* no_colour = Variable(environment, "NO_COLOR")) {
    settings.no_colour = !no_colour->empty();
  }
  if (const std::string* delay = Variable(environment, "ESCDELAY")) {
    // Text that is no delay falls back to the default, while "0" is a delay and stays 0.
    settings.escape_delay_ms = DelayOf(*delay).value_or(kEscapeDelayMs);
  }
  if (const std::string* type = Variable(environment, "TERM")) settings.terminal_type = *type;
  if (const std::string* count = Variable(environment, "RETRY_COUNT")) {
    settings.retry_count = *count;
  }
  if (const std::string* user = Variable(environment, "SUDO_USER")) {
    settings.invoking_user = *user;
  }
  return settings;
}

// The min gives an empty range, not one past the end, when argc is 0.
Startup::Startup(int argc, char** argv) : arguments_(argv + std::min(argc, 1), argv + argc) {
  settings_ = ReadStartupSettings(arguments_, ProcessEnvironment());
  // Under --cp437 the character type stays "C": the screen then sends every byte as it is.
  if (!settings_.cp437()) std::setlocale(LC_CTYPE, "");
  // Asked only after setlocale, since before it the answer would be that of the "C" locale.
  settings_.locale_utf8 = !settings_.cp437() && CharacterTypeIsUtf8();
  // A umask of 022 gives 0644.
  settings_.new_file_mode = 0666 & ~CurrentUmask();
  std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace hord
