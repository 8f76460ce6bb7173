#include "host/headless_console.h"

#include "host/cp437.h"
#include "host/exit.h"
#include "host/trace.h"

namespace host {

HeadlessConsole::HeadlessConsole(std::vector<ScriptItem> script) : script_(std::move(script)) {}

HeadlessConsole::~HeadlessConsole() { Shutdown(); }

bool HeadlessConsole::OpenScreenFile(const std::string& path) {
  if (screenFile_ != nullptr) std::fclose(screenFile_);
  screenFile_ = std::fopen(path.c_str(), "w");
  return screenFile_ != nullptr;
}

bool HeadlessConsole::KeyWaiting() {
  for (size_t i = next_; i < script_.size(); ++i) {
    if (script_[i].kind == ScriptItem::Kind::kKey) return script_[i].typeAhead;
  }
  return false;
}

void HeadlessConsole::TakeDueSnapshots() {
  while (next_ < script_.size() && script_[next_].kind == ScriptItem::Kind::kSnap) {
    TakeSnapshot();
    ++next_;
  }
}

KeyPress HeadlessConsole::ReadKey() {
  TakeDueSnapshots();
  if (next_ >= script_.size()) ImmediateExit(3);
  ++keysRead_;
  return script_[next_++].key;
}

void HeadlessConsole::Bell() { TraceEvent("bell"); }

void HeadlessConsole::Tone(int hz, int ms) {
  TraceEvent("beep " + std::to_string(hz) + " " + std::to_string(ms));
}

void HeadlessConsole::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  TakeSnapshot();
  if (screenFile_ != nullptr) {
    std::fclose(screenFile_);
    screenFile_ = nullptr;
  }
}

void HeadlessConsole::TakeSnapshot() {
  std::string snapshot = ScreenSnapshot(*this);
  log_ += snapshot;
  if (screenFile_ != nullptr) {
    std::fwrite(snapshot.data(), 1, snapshot.size(), screenFile_);
    // Written through at once: the run may end by an immediate exit.
    std::fflush(screenFile_);
  }
}

std::string ScreenRow(const Console& console, int row) {
  std::string text(kScreenColumns, ' ');
  if (row < 1 || row > kScreenRows) return text;
  const Cell* cells = console.Video() + (row - 1) * kScreenColumns;
  for (int c = 0; c < kScreenColumns; ++c) text[c] = static_cast<char>(cells[c].ch);
  return text;
}

std::string ScreenSnapshot(const Console& console) {
  std::string out;
  out.reserve(kScreenRows * (kScreenColumns * 3 + 1) + 5);
  for (int row = 1; row <= kScreenRows; ++row) {
    const Cell* cells = console.Video() + (row - 1) * kScreenColumns;
    for (int c = 0; c < kScreenColumns; ++c) AppendUtf8(out, CellGlyph(cells[c]));
    out += '\n';
  }
  out += "----\n";
  return out;
}

HeadlessConsole* InstallHeadlessConsole(std::string_view script) {
  std::vector<ScriptItem> items;
  std::string error;
  if (!ParseKeyScript(script, false, items, error)) return nullptr;
  auto console = std::make_unique<HeadlessConsole>(std::move(items));
  HeadlessConsole* raw = console.get();
  Install(std::move(console));
  return raw;
}

}  // namespace host
