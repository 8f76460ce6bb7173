#include "nolk_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string NolkRun::Row(int n, int row) const {
  int index = n > 0 ? n - 1 : static_cast<int>(snapshots.size()) + n;
  if (index < 0 || index >= static_cast<int>(snapshots.size()) || row < 1 || row > 25)
    return "<none>";
  return TrimRight(snapshots[index][row - 1]);
}

std::string NolkRun::Columns(int n, int row, int column, int length) const {
  int index = n > 0 ? n - 1 : static_cast<int>(snapshots.size()) + n;
  if (index < 0 || index >= static_cast<int>(snapshots.size()) || row < 1 || row > 25)
    return "<none>";
  const std::string& text = snapshots[index][row - 1];
  // Each screen column is one UTF-8 character.
  std::string result;
  int col = 1;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0)
      n = 4;
    else if (c >= 0xE0)
      n = 3;
    else if (c >= 0xC0)
      n = 2;
    if (col >= column && col < column + length) result += text.substr(i, n);
    i += n;
    ++col;
  }
  return result;
}

bool NolkRun::Shows(const std::string& text) const {
  for (const auto& snapshot : snapshots) {
    for (const std::string& row : snapshot) {
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

std::string NolkRun::Message(const std::string& text) const {
  const std::string side = "\u2502";
  for (const auto& snapshot : snapshots) {
    std::string message;
    for (const std::string& row : snapshot) {
      size_t left = row.find(side + " "), right = row.rfind(side);
      if (left == std::string::npos || right <= left) {
        if (message.find(text) != std::string::npos) return message;
        message.clear();
        continue;
      }
      std::string line =
          TrimRight(row.substr(left + side.size() + 1, right - left - side.size() - 1));
      message += message.empty() ? line : " " + line;
    }
  }
  return std::string();
}

bool NolkRun::Traced(const std::string& line) const {
  for (const std::string& t : trace) {
    if (t == line) return true;
  }
  return false;
}

std::string FirstDifference(const NolkRun& a, const NolkRun& b) {
  const std::string status = "\u2500\u2500C:\\";
  if (a.snapshots.size() != b.snapshots.size())
    return std::to_string(a.snapshots.size()) + " against " + std::to_string(b.snapshots.size()) +
           " snapshots";
  for (size_t n = 0; n < a.snapshots.size(); ++n) {
    for (size_t r = 0; r < a.snapshots[n].size() && r < b.snapshots[n].size(); ++r) {
      bool statusLines =
          a.snapshots[n][r].rfind(status, 0) == 0 && b.snapshots[n][r].rfind(status, 0) == 0;
      if (a.snapshots[n][r] != b.snapshots[n][r] && !statusLines)
        return "snapshot " + std::to_string(n + 1) + ", row " + std::to_string(r + 1) + ":\n" +
               a.snapshots[n][r] + "\n" + b.snapshots[n][r];
    }
  }
  return std::string();
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nolk_e2e_XXXXXX").string();
  path_ = mkdtemp(pattern.data());
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDirectory::Write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::create_directories((path_ / relative).parent_path());
  std::ofstream(path_ / relative, std::ios::binary) << bytes;
}

std::string ScratchDirectory::Read(const std::string& relative) const {
  std::ifstream in(path_ / relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

NolkRun ScratchDirectory::Run(const std::string& keys, const std::vector<std::string>& parameters,
                              const std::map<std::string, std::string>& env) const {
  return RunIn(".", keys, parameters, env);
}

NolkRun ScratchDirectory::RunIn(const std::string& relative, const std::string& keys,
                                const std::vector<std::string>& parameters,
                                const std::map<std::string, std::string>& env) const {
  std::filesystem::create_directories(path_ / relative);
  std::filesystem::path keysFile = path_ / ".keys", screenFile = path_ / ".screen",
                        traceFile = path_ / ".trace", errorFile = path_ / ".stderr";
  std::ofstream(keysFile) << keys << "\n";
  std::filesystem::remove(screenFile);
  std::filesystem::remove(traceFile);
  std::string command =
      "cd " + Quote((path_ / relative).string()) + " && env -u NOLK_WPSHELL -u ZR";
  std::map<std::string, std::string> settings = {{"XDG_CACHE_HOME", CachePath().string()}};
  for (const auto& [name, value] : env) settings[name] = value;
  // env takes its -u options only before the first assignment.
  for (const auto& [name, value] : settings) {
    if (value.empty()) command += " -u " + name;
  }
  for (const auto& [name, value] : settings) {
    if (!value.empty()) command += " " + Quote(name + "=" + value);
  }
  // A run that hangs gets SIGTERM after a while and fails with status 124.
  command += " timeout 300 " + Quote(NOLK_BINARY) + " --keys-file " + Quote(keysFile.string()) +
             " --screen " + Quote(screenFile.string()) + " --trace " + Quote(traceFile.string());
  for (const std::string& p : parameters) command += " " + Quote(p);
  command += " </dev/null >/dev/null 2>" + Quote(errorFile.string());
  NolkRun run;
  int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // A sanitizer's report (a leak found at the end, an error on the way) fails
  // the test that made the run.
  run.errors = Read(".stderr");
  for (const char* report : {"LeakSanitizer", "AddressSanitizer", "runtime error:"}) {
    if (run.errors.find(report) != std::string::npos) {
      ADD_FAILURE() << "nolk " << keys << ":\n" << run.errors;
      break;
    }
  }
  std::ifstream screen(screenFile);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(screen, line)) {
    if (line == "----") {
      run.snapshots.push_back(rows);
      rows.clear();
    } else {
      rows.push_back(line);
    }
  }
  std::ifstream trace(traceFile);
  while (std::getline(trace, line)) run.trace.push_back(line);
  return run;
}
