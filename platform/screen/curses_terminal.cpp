#include "platform/screen/curses_terminal.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>

#include "platform/screen/curses_cells.h"
#include "platform/screen/curses_keys.h"
#include "platform/screen/terminal_guard.h"

namespace hord {
namespace {

// ERR from a read while input stays readable, this many times in a row: the terminal is gone.
constexpr int kDeadReadLimit = 3;

// The smallest terminal the screen fits: all 80 columns, and every row but the first.
constexpr int kFewestRows = ScreenBuffer::kRows - 1;

bool IsTooSmall(int width, int height) {
  return width < ScreenBuffer::kColumns || height < kFewestRows;
}

// BBS terminals that many a terminal database lacks, and the entry that describes them well
// enough: SyncTERM and its kin speak ANSI-BBS, which is `ansi`.
const char* StandInFor(const std::string& type) { return type == "syncterm" ? "ansi" : nullptr; }

// Whether terminfo knows the type, asked apart from newterm: a newterm that fails keeps part of
// the screen it began (a leak a sanitizer build reports at every such start).
bool TerminfoKnows(const char* type, int fd) {
  TERMINAL* current = cur_term;
  int error = 0;
  const bool known = setupterm(type, fd, &error) == OK;
  if (known) del_curterm(cur_term);
  set_curterm(current);
  return known;
}

std::string TooSmallText(int width, int height) {
  return "the terminal is " + std::to_string(width) + " columns by " + std::to_string(height) +
         " rows";
}

std::string collected;
int Collect(int c) {
  collected += static_cast<char>(c);
  return c;
}

// What leaves the full screen, as this terminal's entry spells it: attributes off, cursor
// shown, keypad back to normal, the normal screen back.
std::string LeaveBytes() {
  collected.clear();
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    const char* text = tigetstr(name);
    if (text != nullptr && text != reinterpret_cast<char*>(-1)) tputs(text, 1, Collect);
  }
  return collected;
}

}  // namespace

class CursesTerminal::Impl {
 public:
  Impl(int in_fd, int out_fd, FILE* in, FILE* out, SCREEN* screen, CellGlyphs glyphs, bool colour,
       const termios& saved)
      : in_fd_(in_fd),
        in_(in),
        out_(out),
        screen_(screen),
        guard_(std::make_unique<TerminalGuard>(in_fd, saved, out_fd, LeaveBytes())),
        painter_(glyphs, colour),
        glyphs_(glyphs) {
    FitScreen();
  }

  ~Impl() {
    endwin();
    guard_.reset();
    delscreen(screen_);
    std::fclose(in_);
    std::fclose(out_);
  }

  void Show(const ScreenBuffer& screen) {
    if (too_small_) {
      last_ = screen;
      return;
    }
    bool changed = !painted_;
    for (int row = 1 + hidden_rows_; row <= ScreenBuffer::kRows; ++row) {
      for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
        Cell cell = screen.At(column, row);
        if (painted_ && cell == last_.At(column, row)) continue;
        painter_.Paint(column, row - hidden_rows_, cell);
        changed = true;
      }
    }
    if (changed || screen.cursor_column() != last_.cursor_column() ||
        screen.cursor_row() != last_.cursor_row()) {
      // A cursor in the hidden row waits at the top row.
      move(std::max(screen.cursor_row() - 1 - hidden_rows_, 0), screen.cursor_column() - 1);
      refresh();
    }
    last_ = screen;
    painted_ = true;
  }

  KeyStroke ReadKey() {
    WaitForKey();
    KeyStroke key = pending_.front();
    pending_.pop_front();
    return key;
  }

  bool KeyPressed() {
    if (pending_.empty()) ReadInput(false);
    return !pending_.empty();
  }

  void WaitForKey() {
    while (pending_.empty()) ReadInput(true);
  }

  void Bell() { beep(); }

 private:
  // One character or key code from the terminal, waiting for it when `wait`: ERR, OK for a
  // character, KEY_CODE_YES for a key code, as wget_wch tells them.
  int Next(bool wait, wint_t& input) {
    wtimeout(stdscr, wait ? -1 : 0);
    if (glyphs_ == CellGlyphs::kUnicode) return wget_wch(stdscr, &input);
    // Other terminals send a byte a character. Taken by wget_wch, a byte that the locale
    // cannot read would stay in its way, and nothing typed after it would come through.
    int got = wgetch(stdscr);
    if (got == ERR) return ERR;
    input = static_cast<wint_t>(got);
    return got >= KEY_MIN ? KEY_CODE_YES : OK;
  }

  std::optional<KeyStroke> KeyOf(bool is_code, wint_t input) const {
    if (is_code) return keys_.FunctionKey(static_cast<int>(input));
    switch (glyphs_) {
      case CellGlyphs::kUnicode:
        return CharacterKeyOf(input);
      case CellGlyphs::kCp437:
        return Cp437KeyOf(static_cast<uint8_t>(input));
      case CellGlyphs::kLineDrawing:
        break;
    }
    // A byte of the locale's own single-byte set (Latin-1, say); nothing for one it lacks,
    // such as a piece of a UTF-8 character under the "C" locale.
    const wint_t character = ::btowc(static_cast<int>(input));
    if (character == WEOF) return std::nullopt;
    return CharacterKeyOf(character);
  }

  // Reads what the terminal has (waiting for it when `wait`), and queues the keys it makes.
  void ReadInput(bool wait) {
    wint_t input;
    int kind = Next(wait, input);
    if (kind == ERR) {
      if (wait && TerminalIsGone()) EndForLostTerminal();
      return;
    }
    dead_reads_ = 0;
    if (kind == KEY_CODE_YES && input == KEY_RESIZE) {
      Resized();
      return;
    }
    std::optional<KeyStroke> key = KeyOf(kind == KEY_CODE_YES, input);
    if (!key) return;
    if (key->character == 27) {
      wint_t next;
      bool next_is_code;
      if (ReadWaiting(next, next_is_code)) {
        // A sequence that no table knows (Ctrl+Up, a key of another terminal) is dropped whole
        // rather than read as Esc and a row of characters.
        if (!next_is_code && (next == '[' || next == 'O') && SkipSequence(next)) return;
        std::optional<KeyStroke> next_key = KeyOf(next_is_code, next);
        if (next_key) {
          if (std::optional<KeyStroke> alt = AltKeyOf(*next_key)) {
            key = alt;
          } else {
            Queue(*key);
            key = next_key;
          }
        }
      }
    }
    Queue(*key);
  }

  // Takes what the terminal has sent already, without waiting.
  bool ReadWaiting(wint_t& input, bool& is_code) {
    int kind = Next(false, input);
    if (kind == ERR) return false;
    is_code = kind == KEY_CODE_YES;
    if (is_code && input == KEY_RESIZE) {
      Resized();
      return false;
    }
    return true;
  }

  // Skips the rest of an escape sequence begun with `introducer` (CSI "[" or SS3 "O"): true
  // when anything followed it.
  bool SkipSequence(wint_t introducer) {
    wint_t input;
    bool is_code;
    if (introducer == 'O') return ReadWaiting(input, is_code);
    bool any = false;
    while (ReadWaiting(input, is_code)) {
      any = true;
      if (!is_code && input >= 0x40 && input <= 0x7E) break;  // the final byte
    }
    return any;
  }

  // Keys typed while the screen cannot be seen are not acted on.
  void Queue(KeyStroke key) {
    if (!too_small_) pending_.push_back(key);
  }

  bool TerminalIsGone() {
    pollfd watch{in_fd_, POLLIN, 0};
    if (::poll(&watch, 1, 0) < 0) return false;
    if ((watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    // Readable, yet the read failed: end of input.
    if ((watch.revents & POLLIN) != 0) return ++dead_reads_ >= kDeadReadLimit;
    return false;  // a signal interrupted the wait
  }

  // Takes the terminal's size: 24 rows show the screen without its first row.
  void FitScreen() {
    too_small_ = IsTooSmall(COLS, LINES);
    hidden_rows_ = LINES < ScreenBuffer::kRows ? ScreenBuffer::kRows - LINES : 0;
  }

  void Resized() {
    erase();
    FitScreen();
    if (too_small_) {
      std::string notice = "The screen needs 80 columns by 24 rows; " + TooSmallText(COLS, LINES) +
                           ". Enlarge it to go on.";
      mvaddstr(0, 0, notice.c_str());
      refresh();
      return;
    }
    clearok(curscr, TRUE);
    painted_ = false;
    Show(last_);
  }

  int in_fd_;
  FILE* in_;
  FILE* out_;
  SCREEN* screen_;
  std::unique_ptr<TerminalGuard> guard_;
  CursesCellPainter painter_;
  CursesKeyMap keys_;
  const CellGlyphs glyphs_;  // also how keys arrive
  ScreenBuffer last_;
  bool painted_ = false;
  bool too_small_ = false;
  int hidden_rows_ = 0;  // screen rows above the terminal's first
  int dead_reads_ = 0;
  std::deque<KeyStroke> pending_;
};

std::unique_ptr<CursesTerminal> CursesTerminal::Start(int in_fd, int out_fd,
                                                      const StartupSettings& settings) {
  if (::isatty(in_fd) != 1) throw TerminalUnavailable("standard input is not a terminal");
  if (::isatty(out_fd) != 1) throw TerminalUnavailable("standard output is not a terminal");
  winsize size{};
  if (::ioctl(out_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 &&
      IsTooSmall(size.ws_col, size.ws_row)) {
    throw TerminalUnavailable(TooSmallText(size.ws_col, size.ws_row), true);
  }
  const std::string& type = settings.terminal_type;
  if (type.empty()) throw TerminalUnavailable("TERM is not set");
  termios saved;
  if (::tcgetattr(in_fd, &saved) != 0)
    throw TerminalUnavailable("the terminal modes cannot be read");

  CellGlyphs glyphs = settings.locale_utf8 ? CellGlyphs::kUnicode : CellGlyphs::kLineDrawing;
  if (settings.cp437()) glyphs = CellGlyphs::kCp437;
  const char* entry = type.c_str();
  if (!TerminfoKnows(entry, out_fd)) {
    entry = StandInFor(type);
    if (entry == nullptr || !TerminfoKnows(entry, out_fd)) {
      throw TerminalUnavailable("the terminal type " + type + " is not known here");
    }
  }
  FILE* in = ::fdopen(::dup(in_fd), "r");
  FILE* out = ::fdopen(::dup(out_fd), "w");
  SCREEN* screen = in != nullptr && out != nullptr ? newterm(entry, out, in) : nullptr;
  if (screen == nullptr) {
    if (in != nullptr) std::fclose(in);
    if (out != nullptr) std::fclose(out);
    throw TerminalUnavailable(std::string("the terminal type ") + type + " is not known here");
  }
  set_term(screen);
  const char* placing = tigetstr("cup");
  std::string refusal;
  bool too_small = false;
  if (placing == nullptr || placing == reinterpret_cast<char*>(-1)) {
    refusal = std::string("the terminal type ") + type + " cannot place the cursor";
  } else if (IsTooSmall(COLS, LINES)) {
    refusal = TooSmallText(COLS, LINES);
    too_small = true;
  }
  if (!refusal.empty()) {
    endwin();
    delscreen(screen);
    std::fclose(in);
    std::fclose(out);
    throw TerminalUnavailable(refusal, too_small);
  }
  // The character type is "C" under --cp437 (see Startup); this lets bytes 128 to 159 through.
  if (glyphs == CellGlyphs::kCp437) use_legacy_coding(2);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(settings.escape_delay_ms);
  // Under NO_COLOR no colour is ever sent, so colour is not even started.
  const bool colour = has_colors() && !settings.no_colour;
  if (colour) start_color();
  curs_set(1);
  auto impl = std::make_unique<Impl>(in_fd, out_fd, in, out, screen, glyphs, colour, saved);
  return std::unique_ptr<CursesTerminal>(new CursesTerminal(std::move(impl)));
}

CursesTerminal::CursesTerminal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CursesTerminal::~CursesTerminal() = default;

void CursesTerminal::Show(const ScreenBuffer& screen) { impl_->Show(screen); }
KeyStroke CursesTerminal::ReadKey() { return impl_->ReadKey(); }
bool CursesTerminal::KeyPressed() { return impl_->KeyPressed(); }
void CursesTerminal::WaitForKey() { impl_->WaitForKey(); }
void CursesTerminal::Bell() { impl_->Bell(); }

}  // namespace hord
