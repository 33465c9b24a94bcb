// What each program learns about its setting when it starts, and from nowhere else: the start-up
// options of its command line and the environment. Every main reads them once with `Startup`
// and passes the settings down (the host carries them), so nothing below main asks the
// environment or the locale.
//
// The start-up options are taken out of the command line wherever they stand, before the
// program looks at its own arguments, so that HordSM's second-argument rule and HordSort's
// switches never see them:
//   --cp437       every character leaves as its code page 437 byte, and keys are read so
//   --log=FILE    the change log goes to FILE as well (`--log=` alone: to no file)
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hord {

// How text leaves for the terminal or a file.
enum class Charset : uint8_t {
  kLocale,  // UTF-8 to files and pipes; to a terminal as its locale says (UTF-8 or ASCII)
  kCp437,   // code page 437 bytes everywhere, whatever the locale
};

inline constexpr int kEscapeDelayMs = 250;

struct StartupSettings {
  Charset charset = Charset::kLocale;
  // The character type of the locale (LC_ALL, LC_CTYPE, LANG) is UTF-8; not asked under
  // --cp437.
  bool locale_utf8 = true;
  // NO_COLOR set to anything but the empty text: the screens send no colour.
  bool no_colour = false;
  // How long Esc waits for the rest of an escape sequence: ESCDELAY in milliseconds, else
  // `kEscapeDelayMs`.
  int escape_delay_ms = kEscapeDelayMs;
  // TERM; empty when unset.
  std::string terminal_type;
  // RETRY_COUNT as set; nothing when unset.
  std::optional<std::string> retry_count;
  // The change log's file: --log=FILE, else HORD_LOG; empty for none.
  std::string log_path;
  // SUDO_USER: who ran the program through sudo; empty when not.
  std::string invoking_user;
  // The bits the umask leaves of 0666: what any other program would give a new file.
  mode_t new_file_mode = 0644;

  bool cp437() const { return charset == Charset::kCp437; }
};

// The lines --help gives on the character set.
inline constexpr std::string_view kCharsetHelp[] = {
    "--cp437, or HORD_CHARSET=cp437: code page 437 bytes in and out, for a BBS",
    "terminal such as SyncTERM, whatever the locale says. --cp437 and --log= may",
    "stand anywhere.",
};

// The settings of a program started with no options in an empty environment (tests' hosts).
const StartupSettings& DefaultStartupSettings();

using Environment = std::map<std::string, std::string>;

// The settings that the environment and the start-up options among `arguments` give; the options
// are taken out of `arguments`. The locale and the umask are left as the defaults say.
StartupSettings ReadStartupSettings(std::vector<std::string>& arguments,
                                    const Environment& environment);

// A program's start: reads its command line and environment, sets the character type of the
// locale (left as "C" under --cp437, so the screen sends bytes as they are), reads the umask,
// and ignores SIGPIPE (a reader that quits early makes the next write fail like a full disk,
// instead of killing the program before it has cleaned up).
class Startup {
 public:
  Startup(int argc, char** argv);
  Startup(const Startup&) = delete;
  Startup& operator=(const Startup&) = delete;

  // The arguments after the program's name, the start-up options taken out.
  const std::vector<std::string>& arguments() const { return arguments_; }
  const StartupSettings& settings() const { return settings_; }

 private:
  std::vector<std::string> arguments_;
  StartupSettings settings_;
};

}  // namespace hord
