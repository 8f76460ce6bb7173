#include "host/console.h"

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "host/cp437.h"
#include "host/exit.h"

namespace host {
namespace {

// Used until a real console is installed: no keys at all, so a read ends the
// run as a key script that has run out does.
class NoKeysConsole : public Console {
 public:
  bool KeyWaiting() override { return false; }
  KeyPress ReadKey() override { ImmediateExit(3); }
  void Bell() override {}
  void Tone(int, int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}
};

std::unique_ptr<Console>& Slot() {
  static std::unique_ptr<Console> console = std::make_unique<NoKeysConsole>();
  return console;
}

// The characters beyond U+FFFF that cells have shown, in the order first
// asked for; the glyph code of the one at index i is kFirstWideCode + i.
constexpr char32_t kFirstWideCode = 0xD800;
constexpr size_t kWideCodes = 0x800;

std::vector<char32_t>& WideGlyphs() {
  static std::vector<char32_t> glyphs;
  return glyphs;
}

std::mutex& WideMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void Console::WriteHandOverLine(const std::string& line, uint8_t) {
  if (line.empty() || ::isatty(1) == 0) return;
  std::string text;
  for (char c : line) text += (static_cast<unsigned char>(c) < 128 && c >= 32) ? c : '?';
  text += "\r\n";
  ssize_t ignored = ::write(1, text.data(), text.size());
  (void)ignored;
}

uint16_t GlyphCode(char32_t ch) {
  if (ch <= 0xFFFF)
    return ch >= kFirstWideCode && ch < kFirstWideCode + kWideCodes ? 0xFFFD : uint16_t(ch);
  std::lock_guard<std::mutex> lock(WideMutex());
  std::vector<char32_t>& wide = WideGlyphs();
  auto found = std::find(wide.begin(), wide.end(), ch);
  if (found == wide.end()) {
    if (wide.size() == kWideCodes) return 0xFFFD;
    found = wide.insert(wide.end(), ch);
  }
  return static_cast<uint16_t>(kFirstWideCode + (found - wide.begin()));
}

char32_t CellGlyph(const Cell& cell) {
  if (cell.glyph == 0) return Cp437Glyph(cell.ch);
  if (cell.glyph < kFirstWideCode || cell.glyph >= kFirstWideCode + kWideCodes) return cell.glyph;
  std::lock_guard<std::mutex> lock(WideMutex());
  const std::vector<char32_t>& wide = WideGlyphs();
  const size_t index = cell.glyph - kFirstWideCode;
  return index < wide.size() ? wide[index] : U'\uFFFD';
}

Console& TheConsole() { return *Slot(); }

std::unique_ptr<Console> Install(std::unique_ptr<Console> console) {
  std::unique_ptr<Console> previous = std::move(Slot());
  Slot() = console ? std::move(console) : std::make_unique<NoKeysConsole>();
  return previous;
}

}  // namespace host
