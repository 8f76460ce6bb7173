#pragma once
// The console of a headless run: keys come from a key script, snapshots of
// the screen go to the --screen file, sound only goes to the trace.
//
// Snapshot format (the --screen file): 25 lines of exactly 80 characters,
// the UTF-8 glyphs of the cells as the terminal shows them (codes 0 and 255
// as plain blanks), each ending in "\n", then the line "----". A snapshot is
// taken for each Snap of the script, when the keys run out and when the
// program ends (Shutdown).

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/key_script.h"

namespace host {

class HeadlessConsole : public Console {
 public:
  explicit HeadlessConsole(std::vector<ScriptItem> script);
  ~HeadlessConsole() override;

  // Sends snapshots to path (created or truncated); false when it cannot be
  // written. Without a file, snapshots are only kept in SnapshotLog().
  bool OpenScreenFile(const std::string& path);

  // True while the next key of the script is typed ahead and every key
  // before it has been read.
  bool KeyWaiting() override;
  // The next key. Snaps reached first are taken; when the script has no key
  // left the run ends at once with exit status 3 (ImmediateExit).
  KeyPress ReadKey() override;
  bool KeysOnRequest() const override { return true; }
  void Bell() override;
  void Tone(int hz, int ms) override;
  void Suspend() override {}
  void Resume() override {}
  // Takes the final snapshot (once) and closes the screen file.
  void Shutdown() override;

  void TakeSnapshot();
  // Every snapshot taken so far, exactly as written to the screen file.
  const std::string& SnapshotLog() const { return log_; }
  // The number of script keys read so far.
  size_t KeysRead() const { return keysRead_; }

 private:
  // Takes the snapshots that stand before the next key of the script.
  void TakeDueSnapshots();

  std::vector<ScriptItem> script_;
  size_t next_ = 0;
  size_t keysRead_ = 0;
  std::string log_;
  std::FILE* screenFile_ = nullptr;
  bool shutDown_ = false;
};

// One snapshot of a console's screen in the format above, "----" line
// included.
std::string ScreenSnapshot(const Console& console);

// The CP437 characters of one screen row (1..25), all 80 of them.
std::string ScreenRow(const Console& console, int row);

// Parses script and installs a headless console with it (no screen file);
// returns the console, or nullptr (and the old console stays) when the
// script is malformed. For tests and tools.
HeadlessConsole* InstallHeadlessConsole(std::string_view script);

}  // namespace host
