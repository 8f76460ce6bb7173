// Typed file specifications and configuration names through the path
// operations and the DOS name rules of the host. Checks what each promises.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <string>

#include "dos/io_result.h"
#include "dos/paths.h"
#include "host/drives.h"
#include "host/drives_names.h"

namespace {

host::DosFileSystem& Drive() {
  static host::DosFileSystem* fs = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "nolk-fuzz-paths-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) std::abort();
    std::filesystem::create_directories(dir + "/data/kaart");
    auto made = std::make_unique<host::DosFileSystem>("C=" + dir + ",D=" + dir + "/data",
                                                      dir + "/data/kaart");
    host::DosFileSystem* fs = made.get();
    host::Install(std::move(made));
    return fs;
  }();
  return *fs;
}

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  size_t start = text.find_first_not_of(
      std::string("\0\x01\x02\x03\x04\x05\x06\x07\x08\t\n\x0b\x0c\r\x0e\x0f"
                  "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f ",
                  33));
  if (start == std::string::npos) return out;
  std::string trimmed = text.substr(start);
  while (!trimmed.empty() && static_cast<unsigned char>(trimmed.back()) < 33) trimmed.pop_back();
  for (char c : trimmed) {
    if (c != ' ') out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Drive();
  showErrors = false;
  if (size == 0) return 0;
  int limit = data[0] % 90;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (text.size() > 80) text.resize(80);

  std::string expanded = ExpandPath(text);
  if (expanded.empty() || expanded.back() == '\\') std::abort();
  size_t colon = expanded.find(':');
  if (colon != std::string::npos && expanded.find("..\\", colon) != std::string::npos) std::abort();

  std::string directory = ExtractDirectory(text);
  std::string name = ExtractFileName(text);
  if (name.size() > 12 || directory + name != WithoutBlanks(text)) std::abort();

  std::string forced = ForceExtension(text, text.substr(0, 4));
  if (forced.find(' ') != std::string::npos) std::abort();

  std::string shortened = ShortenPath(text, limit);
  if (static_cast<int>(text.size()) <= limit && shortened != text) std::abort();

  (void)DirectoryExists(text);

  host::DosPathParts parts = host::SplitDosPath(text);
  for (const std::string& component : parts.components) {
    if (component.empty() || component.find_first_of("\\/") != std::string::npos) std::abort();
  }
  if (host::IsShortName(text) && !host::WildcardMatches(text, text)) std::abort();
  if (!host::WildcardMatches("*.*", host::UpperAscii(text)) && host::IsShortName(text))
    std::abort();
  return 0;
}
