// The file layer's costs: finding lower-case host names by DOS names in a
// large directory, record-sized block reads, text lines, and a directory
// search. Prints one line a measurement.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/data_file.h"
#include "dos/text_file.h"
#include "host/drives.h"
#include "host/seam.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nolk-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 1;
  const std::string root = pattern;
  host::DosFileSystem fs("C=" + root, root);
  host::Scoped<host::BorrowedFileSystem> useFileSystem(fs);

  // A directory of 2000 lower-case names.
  constexpr int kFiles = 2000;
  for (int i = 0; i < kFiles; ++i) WriteFile(root + "/f" + std::to_string(i) + ".dat", "x");

  {
    constexpr int kOpens = 2000;
    auto start = Clock::now();
    for (int i = 0; i < kOpens; ++i) {
      DataFile file;
      OpenFile(file, "C:\\F" + std::to_string(i % kFiles) + ".DAT", 1);
      CloseFile(file);
    }
    double s = Seconds(start);
    std::printf("open+close by upper-case name in a directory of %d files: %.1f us each\n", kFiles,
                s / kOpens * 1e6);
  }
  {
    auto start = Clock::now();
    host::FindData found;
    int n = 0;
    for (int code = fs.FindFirst("C:\\*.DAT", 0, &found); code == 0; code = fs.FindNext(&found))
      ++n;
    std::printf("directory search of %d names: %.2f ms\n", n, Seconds(start) * 1e3);
  }

  // A table-like file of 100000 records of 100 bytes, read one record a call.
  constexpr int kRecords = 100000;
  constexpr int kRecordLength = 100;
  WriteFile(root + "/table.dbf", std::string(static_cast<size_t>(kRecords) * kRecordLength, 'r'));
  {
    DataFile file;
    OpenFile(file, "TABLE.DBF", 1);
    char record[kRecordLength];
    auto start = Clock::now();
    long bytes = 0;
    for (int i = 0; i < kRecords; ++i)
      bytes += ReadBlocks(file, i * kRecordLength, kRecordLength, record);
    double s = Seconds(start);
    CloseFile(file);
    std::printf("ReadBlocks of %d records of %d bytes: %.2f us each (%ld bytes)\n", kRecords,
                kRecordLength, s / kRecords * 1e6, bytes);
  }

  // A text file of 200000 lines.
  constexpr int kLines = 200000;
  {
    std::string text;
    for (int i = 0; i < kLines; ++i)
      text += "1,1,Regel nummer " + std::to_string(i) + " van het bestand\r\n";
    WriteFile(root + "/lines.cfg", text);
    TextFile file;
    OpenTextFile(file, "LINES.CFG");
    std::string line;
    int n = 0;
    auto start = Clock::now();
    while (ReadTextLine(file, line, true)) ++n;
    double s = Seconds(start);
    CloseTextFile(file);
    std::printf("ReadTextLine: %d lines, %.3f us each\n", n, s / n * 1e6);
  }
  {
    TextFile file;
    CreateTextFile(file, "OUT.TXT");
    auto start = Clock::now();
    for (int i = 0; i < kLines; ++i)
      WriteTextLine(file, "Jansen, Piet          Dorpsstraat 1       1234 AB  Ergens");
    CloseTextFile(file);
    std::printf("WriteTextLine: %d lines, %.3f us each\n", kLines, Seconds(start) / kLines * 1e6);
  }

  std::filesystem::remove_all(root);
  return 0;
}
