#include "host/environment.h"

#include <cstdlib>

#include "host/file_system.h"

namespace host {
namespace {

std::string HostValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : std::string();
}

// The host PATH: its entries DOS-style, joined with ";".
std::string DosStylePath(const std::string& path) {
  std::string out;
  size_t start = 0;
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    if (colon == std::string::npos) colon = path.size();
    std::string entry = DosStyleValue(path.substr(start, colon - start));
    if (!entry.empty()) {
      if (!out.empty()) out += ';';
      out += entry;
    }
    start = colon + 1;
  }
  return out;
}

std::string Comspec() {
  std::string value = HostValue("COMSPEC");
  if (value.empty()) value = HostValue("SHELL");
  if (value.empty()) value = "/bin/sh";
  return DosStyleValue(value);
}

}  // namespace

std::string DosStyleValue(const std::string& value, bool givingDrive) {
  // A list of directories ("/a/;/b/") is turned entry by entry.
  size_t semicolon = value.find(';');
  if (semicolon != std::string::npos) {
    return DosStyleValue(value.substr(0, semicolon), givingDrive) + ";" +
           DosStyleValue(value.substr(semicolon + 1), givingDrive);
  }
  if (value.empty() || value[0] != '/') return value;
  FileSystem& fs = TheFileSystem();
  std::string dos = givingDrive ? fs.DosPathGivingDrive(value) : fs.DosPathOf(value);
  return dos.empty() ? value : dos;
}

std::string EnvironmentBlock() {
  std::string block;
  auto add = [&block](const std::string& name, const std::string& value) {
    if (value.empty()) return;
    block += name + "=" + value;
    block += '\0';
  };
  add("COMSPEC", Comspec());
  // A host PATH is ":"-separated host directories; one already written
  // DOS-style (with ";") is kept as it is.
  std::string path = HostValue("PATH");
  add("PATH", path.find(';') == std::string::npos ? DosStylePath(path) : path);
  // The card files' own directories: one that DOS cannot say gets a drive.
  add("ZR", DosStyleValue(HostValue("ZR"), true));
  block += '\0';
  return block;
}

std::string GetEnv(const std::string& name) {
  std::string block = EnvironmentBlock();
  std::string key = name + "=";
  size_t start = 0;
  while (start < block.size() && block[start] != '\0') {
    size_t end = block.find('\0', start);
    if (block.compare(start, key.size(), key) == 0)
      return block.substr(start + key.size(), end - start - key.size());
    start = end + 1;
  }
  return std::string();
}

}  // namespace host
