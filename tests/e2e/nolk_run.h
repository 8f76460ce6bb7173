#pragma once
// Runs the nolk binary headless in a scratch directory: a key script, the
// screen snapshots (25 rows of UTF-8 text each), the trace and the exit status.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct NolkRun {
  int status = -1;
  std::vector<std::vector<std::string>> snapshots;  // rows 1..25 at index 0..24
  std::vector<std::string> trace;
  std::string errors;  // what nolk wrote on standard error

  // Row (1..25) of snapshot n (1-based; negative counts from the last), trailing blanks removed.
  std::string Row(int n, int row) const;
  // length screen columns of that row from column (1..80) on.
  std::string Columns(int n, int row, int column, int length) const;
  // Whether any snapshot shows text (UTF-8).
  bool Shows(const std::string& text) const;
  bool Traced(const std::string& line) const;
  // The text of the first message box that shows text, its rows joined by
  // blanks without their frame (so that a line break does not hide it);
  // empty when none shows it.
  std::string Message(const std::string& text) const;
};

// Empty when both runs showed the same snapshots, else the first difference.
// The status lines, which name where each table lies, are passed over.
std::string FirstDifference(const NolkRun& a, const NolkRun& b);

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::filesystem::path& path() const { return path_; }
  // Writes bytes to a file relative to the directory.
  void Write(const std::string& relative, const std::string& bytes) const;
  std::string Read(const std::string& relative) const;
  std::filesystem::path CachePath() const { return path_ / ".cache"; }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(path_ / relative);
  }

  // Runs nolk in the directory with the key script and the parameters;
  // env adds or (with an empty value) removes environment variables. The
  // user's cache is CachePath() unless env says otherwise, so that no run
  // writes into the real one.
  NolkRun Run(const std::string& keys, const std::vector<std::string>& parameters = {},
              const std::map<std::string, std::string>& env = {}) const;
  // As Run, started in the directory relative (made when missing).
  NolkRun RunIn(const std::string& relative, const std::string& keys,
                const std::vector<std::string>& parameters = {},
                const std::map<std::string, std::string>& env = {}) const;

 private:
  std::filesystem::path path_;
};
