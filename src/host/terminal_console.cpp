#include "host/terminal_console.h"

// ncursesw draws; input is read as raw bytes from the terminal and decoded
// by KeyDecoder, so that every sequence (the keypad in application mode,
// modified keys) is understood whatever the terminal description says.

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <curses.h>
#include <term.h>
#undef lines
#undef columns

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/bios_keys.h"
#include "host/cp437.h"
#include "host/exit.h"
#include "host/signals.h"
#include "host/trace.h"

namespace host {

struct TerminalConsole::Screen {
  SCREEN* screen = nullptr;
  FILE* out = nullptr;
  FILE* in = nullptr;
  bool ownFiles = false;
  // Makes this the screen the curses calls act on.
  void Select() const {
    if (screen != nullptr) set_term(screen);
  }
};

namespace {

constexpr long long kFlushIntervalUs = 40000;  // at most 25 redraws a second
constexpr long long kPollIntervalUs = 5000;    // KeyWaiting looks at most every 5 ms
constexpr int kEscapeDelayMs = 50;             // a lone ESC is the Escape key after this

const char kTooSmall[] = "Venster te klein: Nolk heeft 80 x 25 tekens nodig.";

long long MonotonicUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepMs(int ms) {
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// --- State the signal handlers use (async-signal-safe access only) -------

volatile sig_atomic_t terminalTaken = 0;
volatile sig_atomic_t resized = 0;
int wakePipe[2] = {-1, -1};
int restoreFd = -1;
char restoreBytes[512];
size_t restoreLength = 0;
termios savedTermios;
bool savedTermiosValid = false;

struct sigaction previousWinch;
bool winchInstalled = false;

// The restore step (host/signals.h) while the terminal is taken.
void RestoreTerminalFromSignal() {
  if (!terminalTaken) return;
  terminalTaken = 0;
  if (restoreFd >= 0 && restoreLength > 0) {
    ssize_t ignored = write(restoreFd, restoreBytes, restoreLength);
    (void)ignored;
  }
  if (savedTermiosValid) tcsetattr(restoreFd, TCSADRAIN, &savedTermios);
}

void OnWindowChange(int) {
  int saved = errno;
  resized = 1;
  if (wakePipe[1] >= 0) {
    char byte = 1;
    ssize_t ignored = write(wakePipe[1], &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

void InstallSignalHandlers() {
  AddRestoreStep(RestoreTerminalFromSignal);
  if (pipe(wakePipe) == 0) {
    for (int fd : wakePipe) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  struct sigaction action {};
  action.sa_handler = OnWindowChange;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  winchInstalled = sigaction(SIGWINCH, &action, &previousWinch) == 0;
}

// Puts back what was there before, unless another part of the program has
// installed its own handler since.
void PutBack(int sig, const struct sigaction& previous, void (*ours)(int)) {
  struct sigaction current {};
  if (sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
      current.sa_handler == ours) {
    sigaction(sig, &previous, nullptr);
  }
}

void RemoveSignalHandlers() {
  RemoveRestoreStep(RestoreTerminalFromSignal);
  if (winchInstalled) PutBack(SIGWINCH, previousWinch, OnWindowChange);
  winchInstalled = false;
  for (int& fd : wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

// --- Terminal description -------------------------------------------------

std::string Capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

std::string Parameterised(const char* name, int parameter) {
  std::string pattern = Capability(name);
  if (pattern.empty()) return "";
  char* value = tiparm(pattern.c_str(), parameter);
  return value != nullptr ? value : "";
}

bool UsesUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyphs need a UTF-8 character type; the rest of the locale is left
// alone (number formats must not change).
void ChooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (UsesUtf8()) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_CTYPE, name) != nullptr && UsesUtf8()) return;
  }
}

// PC colour numbers (blue 1, green 2, cyan 3, red 4, ...) to curses ones.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

}  // namespace

std::unique_ptr<TerminalConsole> TerminalConsole::Open(const TerminalSetup& setup,
                                                       std::string& error) {
  std::unique_ptr<TerminalConsole> console(new TerminalConsole());
  if (!console->Start(setup, error)) return nullptr;
  return console;
}

bool TerminalConsole::Start(const TerminalSetup& setup, std::string& error) {
  ownTerminal_ = setup.outputPath.empty();
  Screen* screen = new Screen();
  screen_ = screen;
  if (ownTerminal_) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      error =
          "Geen terminal: start Nolk in een terminal, of geef toetsen met --keys of --keys-file.";
      return false;
    }
    inFd_ = STDIN_FILENO;
    outFd_ = STDOUT_FILENO;
    screen->in = stdin;
    screen->out = stdout;
  } else {
    screen->out = std::fopen(setup.outputPath.c_str(), "w");
    screen->in = std::fopen("/dev/null", "r");
    screen->ownFiles = true;
    if (screen->out == nullptr || screen->in == nullptr) {
      error = "Kan " + setup.outputPath + " niet schrijven.";
      return false;
    }
    outFd_ = fileno(screen->out);
  }

  ChooseUtf8Locale();
  uint8_t erase = 127;
  if (ownTerminal_) {
    savedTermiosValid = tcgetattr(inFd_, &savedTermios) == 0;
    if (savedTermiosValid && (savedTermios.c_cc[VERASE] == 8 || savedTermios.c_cc[VERASE] == 127)) {
      erase = savedTermios.c_cc[VERASE];
    }
    // Before ncurses starts, so that it leaves these signals to us.
    InstallSignalHandlers();
  }

  std::string type = setup.terminalType;
  if (type.empty()) {
    const char* env = std::getenv("TERM");
    type = env != nullptr ? env : "";
  }
  screen->screen = newterm(type.empty() ? nullptr : type.c_str(), screen->out, screen->in);
  if (screen->screen == nullptr) {
    error = "Onbekend terminaltype \"" + type + "\": zet TERM op het type van deze terminal.";
    if (ownTerminal_) RemoveSignalHandlers();
    return false;
  }
  set_term(screen->screen);
  active_ = true;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (!ownTerminal_) resize_term(kScreenRows, kScreenColumns);

  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > 128)
      colourMode_ = 16;
    else if (COLORS >= 8 && COLOR_PAIRS > 64)
      colourMode_ = 8;
  }
  if (colourMode_ != 0) {
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < colourMode_; ++fg) {
        short foreground = static_cast<short>(kCursesColour[fg & 7] + (fg & 8));
        init_pair(static_cast<short>(1 + bg * colourMode_ + fg), foreground, kCursesColour[bg]);
      }
    }
  }

  if (erase == 127) {
    std::string kbs = Capability("kbs");
    if (kbs == "\b" && !savedTermiosValid) erase = 8;
  }
  decoder_.SetEraseByte(erase);
  LoadTerminalKeys();

  // Keypad in application mode (so keypad 8 differs from the 8 key),
  // modified keys reported (so Ctrl+Enter and Ctrl+Backspace arrive), and
  // Alt sent as an ESC prefix instead of an 8-bit character (xterm; its
  // earlier setting is saved and put back). The Linux console knows none of
  // the last two.
  bool linuxConsole = type.rfind("linux", 0) == 0;
  const char* otherKeysOn = "\x1b[>4;1m\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h";
  const char* otherKeysOff = "\x1b[>4m\x1b[?1039r\x1b[?1036r";
  startBytes_ = Capability("smkx") + (linuxConsole ? "" : otherKeysOn);
  stopBytes_ = Capability("rmkx") + (linuxConsole ? "" : otherKeysOff) + Capability("Se");
  blockCursor_ = Parameterised("Ss", 1);
  underlineCursor_ = Parameterised("Ss", 3);
  if (linuxConsole && blockCursor_.empty()) {
    // The Linux console's own cursor sizes: 2 underline, 6 full block.
    blockCursor_ = "\x1b[?6c";
    underlineCursor_ = "\x1b[?2c";
    stopBytes_ += "\x1b[?0c";
  }
  const char* beep = std::getenv("NOLK_BEEP");
  beepOff_ = beep != nullptr && std::strcmp(beep, "off") == 0;

  if (ownTerminal_) {
    std::string restore =
        stopBytes_ + Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
    restoreLength = std::min(restore.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, restore.data(), restoreLength);
    restoreFd = outFd_;
    terminalTaken = 1;
    FitToTerminal();
  }
  Flush();
  WriteRaw(startBytes_);
  return true;
}

TerminalConsole::~TerminalConsole() {
  Shutdown();
  if (screen_ != nullptr) {
    if (screen_->screen != nullptr) delscreen(screen_->screen);
    if (screen_->ownFiles) {
      if (screen_->out != nullptr) std::fclose(screen_->out);
      if (screen_->in != nullptr) std::fclose(screen_->in);
    }
    delete screen_;
  }
}

void TerminalConsole::LoadTerminalKeys() {
  AddDescribedKeys(decoder_, [](const std::string& name) { return Capability(name.c_str()); });
}

void TerminalConsole::WriteRaw(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(outFd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void TerminalConsole::FitToTerminal() {
  screen_->Select();
  resized = 0;
  if (ownTerminal_) {
    winsize size{};
    if (ioctl(outFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
    }
  }
  // The terminal may still hold characters from before the change of size
  // that curses no longer knows of: the next refresh clears and repaints it
  // whole.
  erase();
  clearok(curscr, TRUE);
  shownValid_ = false;
  shownCursor_ = -1;
  tooSmall_ = LINES < kScreenRows || COLS < kScreenColumns;
  if (tooSmall_) {
    // The notice, broken at blanks to the width there is.
    int row = 0;
    std::string line;
    std::string word;
    auto put = [&](const std::string& text) {
      if (row < LINES) mvaddnstr(row++, 0, text.c_str(), COLS);
    };
    std::string text = kTooSmall;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(' ', start);
      if (end == std::string::npos) end = text.size();
      word = text.substr(start, end - start);
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > COLS) {
        put(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      start = end + 1;
    }
    put(line);
    curs_set(0);
    refresh();
  }
  dirty_ = true;
}

void TerminalConsole::DrawCell(int index) {
  const Cell& cell = Video()[index];
  wchar_t glyph[2] = {static_cast<wchar_t>(CellGlyph(cell)), L'\0'};
  int fg = cell.attr & 0x0F;
  int bg = (cell.attr >> 4) & 0x07;
  attr_t attrs = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  if (colourMode_ == 16) {
    pair = static_cast<short>(1 + bg * 16 + fg);
  } else if (colourMode_ == 8) {
    pair = static_cast<short>(1 + bg * 8 + (fg & 7));
    if (fg & 8) attrs |= A_BOLD;
  } else {
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    if (fg == bg) glyph[0] = L' ';
  }
  cchar_t cc;
  setcchar(&cc, glyph, attrs, pair, nullptr);
  mvwadd_wch(stdscr, index / kScreenColumns, index % kScreenColumns, &cc);
}

int TerminalConsole::CursorShape() const {
  int column = CursorColumn();
  int row = CursorRow();
  bool onScreen = column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
  if (!onScreen || (CursorStart() & 0x20)) return 0;
  // Two scan lines (6-7, 11-12) or fewer are an underline, more a block.
  return CursorEnd() - CursorStart() >= 2 ? 2 : 1;
}

void TerminalConsole::Flush() {
  if (!active_ || suspended_) return;
  screen_->Select();
  lastFlushUs_ = MonotonicUs();
  dirty_ = false;
  if (tooSmall_) return;
  ++redraws_;
  const Cell* cells = Video();
  for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
    if (!shownValid_ || cells[i].ch != shown_[i].ch || cells[i].attr != shown_[i].attr ||
        cells[i].glyph != shown_[i].glyph) {
      DrawCell(i);
      shown_[i] = cells[i];
    }
  }
  shownValid_ = true;
  int shape = CursorShape();
  if (shape != 0) wmove(stdscr, CursorRow() - 1, CursorColumn() - 1);
  if (shape != shownCursor_) curs_set(shape == 0 ? 0 : 1);
  wnoutrefresh(stdscr);
  doupdate();
  if (shape != 0 && shape != shownCursor_) WriteRaw(shape == 2 ? blockCursor_ : underlineCursor_);
  shownCursor_ = shape;
}

void TerminalConsole::Present() {
  if (dirty_ || !shownValid_) Flush();
}

void TerminalConsole::Changed() {
  dirty_ = true;
  if (!active_ || suspended_) return;
  if (MonotonicUs() - lastFlushUs_ >= kFlushIntervalUs) Flush();
}

void TerminalConsole::ReadInput(int timeoutMs) {
  if (inFd_ < 0) return;
  pollfd fds[2] = {{inFd_, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  int count = wakePipe[0] >= 0 ? 2 : 1;
  int ready = poll(fds, count, timeoutMs);
  if (ready < 0 && errno != EINTR) ImmediateExit(3);
  if (count == 2 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (read(wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (resized) {
    FitToTerminal();
    Flush();
  }
  std::vector<KeyPress> decoded;
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
    unsigned char buffer[256];
    ssize_t n = read(inFd_, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone: no key will ever come.
      ImmediateExit(3);
    }
    for (ssize_t i = 0; i < n; ++i) decoder_.Feed(buffer[i], decoded);
    if (n > 0) lastByteUs_ = MonotonicUs();
  } else if (decoder_.Pending() && ((ready == 0 && timeoutMs > 0) ||
                                    MonotonicUs() - lastByteUs_ >= kEscapeDelayMs * 1000LL)) {
    // Nothing followed the start of a sequence in time: the user pressed
    // Escape (or Alt with a key that starts a sequence).
    decoder_.Timeout(decoded);
  }
  // Keys typed while the notice stands are not acted on, then or later.
  if (!tooSmall_) keys_.insert(keys_.end(), decoded.begin(), decoded.end());
}

bool TerminalConsole::KeyWaiting() {
  if (!keys_.empty() && !tooSmall_) return true;
  long long now = MonotonicUs();
  if (dirty_ && now - lastFlushUs_ >= kFlushIntervalUs) Flush();
  if (now - lastPollUs_ < kPollIntervalUs) return false;
  lastPollUs_ = now;
  ReadInput(0);
  return !keys_.empty() && !tooSmall_;
}

KeyPress TerminalConsole::ReadKey() {
  if (inFd_ < 0) ImmediateExit(3);
  for (;;) {
    if (!keys_.empty() && !tooSmall_) {
      KeyPress key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (dirty_ || !shownValid_) Flush();
    ReadInput(decoder_.Pending() ? kEscapeDelayMs : -1);
  }
}

void TerminalConsole::Bell() {
  TraceEvent("bell");
  if (!active_ || suspended_) return;
  screen_->Select();
  Flush();
  beep();
}

void TerminalConsole::Tone(int hz, int ms) {
  TraceEvent("beep " + std::to_string(hz) + " " + std::to_string(ms));
  if (active_ && !suspended_) {
    Flush();
    screen_->Select();
    if (!beepOff_ && hz > 0 && ms > 0) beep();
  }
  if (ms > 0) SleepMs(ms);
}

void TerminalConsole::Suspend() {
  if (!active_ || suspended_) return;
  screen_->Select();
  Flush();
  WriteRaw(stopBytes_);
  endwin();
  suspended_ = true;
  terminalTaken = 0;
}

void TerminalConsole::Resume() {
  if (!active_ || !suspended_) return;
  screen_->Select();
  suspended_ = false;
  terminalTaken = ownTerminal_ ? 1 : 0;
  decoder_.Reset();
  clearok(curscr, TRUE);
  FitToTerminal();
  Flush();
  WriteRaw(startBytes_);
}

// The terminal's bytes for a cell attribute, as DrawCell shows it.
std::string TerminalConsole::AttributeBytes(uint8_t attr) const {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  std::string bytes;
  if (colourMode_ == 16) {
    bytes += Parameterised("setaf", kCursesColour[fg & 7] + (fg & 8));
    bytes += Parameterised("setab", kCursesColour[bg]);
  } else if (colourMode_ == 8) {
    if (fg & 8) bytes += Capability("bold");
    bytes += Parameterised("setaf", kCursesColour[fg & 7]);
    bytes += Parameterised("setab", kCursesColour[bg]);
  } else {
    if (fg & 8) bytes += Capability("bold");
    if (bg != 0) bytes += Capability("rev");
  }
  if (attr & 0x80) bytes += Capability("blink");
  return bytes;
}

void TerminalConsole::WriteHandOverLine(const std::string& line, uint8_t attr) {
  if (!active_ || !suspended_ || !ownTerminal_) return;
  screen_->Select();
  WriteRaw(Capability("clear") + AttributeBytes(attr) + Cp437ToUtf8(line) + Capability("sgr0") +
           "\r\n");
}

void TerminalConsole::Shutdown() {
  if (!active_) return;
  screen_->Select();
  if (!suspended_) {
    Flush();
    WriteRaw(stopBytes_);
    endwin();
  }
  active_ = false;
  suspended_ = false;
  terminalTaken = 0;
  if (ownTerminal_) RemoveSignalHandlers();
}

}  // namespace host
