// Any bytes as a line file: every line read is at most 255 characters, holds
// no line end and no Ctrl-Z, and no more lines come than the file has.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>

#include "dos/text_file.h"
#include "host/drives.h"

namespace {

const std::string& Directory() {
  static std::string dir = [] {
    std::string made = (std::filesystem::temp_directory_path() / "nolk-fuzz-text-XXXXXX").string();
    if (::mkdtemp(made.data()) == nullptr) std::abort();
    host::Install(std::make_unique<host::DosFileSystem>("C=" + made, made));
    return made;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(Directory() + "/INPUT.CFG", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  TextFile file;
  if (!OpenTextFile(file, "INPUT.CFG")) std::abort();
  size_t ends = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\r') +
                                    std::count(bytes.begin(), bytes.end(), '\n'));
  size_t lines = 0;
  std::string line;
  while (ReadTextLine(file, line, (size & 1) != 0)) {
    if (line.size() > 255 || line.find_first_of("\r\n\x1a") != std::string::npos) std::abort();
    if (++lines > ends + 1) std::abort();
  }
  if (!CloseTextFile(file)) std::abort();
  return 0;
}
