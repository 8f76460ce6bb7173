// libFuzzer target over the index reader: the input becomes an index file in
// a temporary drive C:, which is opened, walked through in both directions,
// searched and refreshed. Every walk must end after no more steps than the
// file holds items, whatever the pages say.
//
// Input layout: byte 0 is the key length (taken modulo 31; 0 tries the key
// length the header's page size stands for); bytes 1-4 are four search keys'
// first characters; the rest is the index file.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "dos/io_result.h"
#include "host/console.h"
#include "host/dos_fs.h"
#include "index/index_file.h"
#include "index/page_cache.h"
#include "screen/screen.h"
#include "table/table.h"

namespace {

// Answers every wait for a key with Enter, so that each message is taken at once.
class EnterConsole : public host::Console {
 public:
  bool KeyWaiting() override { return false; }
  host::KeyPress ReadKey() override { return {13, 0, 28}; }
  void Bell() override {}
  void Tone(int, int) override {}
  void Suspend() override {}
  void Resume() override {}
  void Shutdown() override {}
};

struct Drive {
  std::string root;
  std::unique_ptr<host::DosFileSystem> fs;
};

Drive& TheDrive() {
  static Drive* drive = [] {
    auto* d = new Drive;
    char pattern[] = "/tmp/fuzz_index.XXXXXX";
    d->root = mkdtemp(pattern);
    d->fs = std::make_unique<host::DosFileSystem>("C=" + d->root, d->root);
    host::InstallFileSystem(d->fs.get());
    host::InstallConsole(std::make_unique<EnterConsole>());
    ResetScreen();
    InitIndexCache(kMinCacheSlots);
    std::atexit([] {
      std::remove((TheDrive().root + "/F.IX1").c_str());
      rmdir(TheDrive().root.c_str());
    });
    return d;
  }();
  return *drive;
}

// Walks with step until it fails; traps when it takes more steps than limit.
template <typename Step>
void Walk(IndexFile& index, Step step, int64_t limit) {
  int64_t steps = 0;
  for (step(index); indexOk; step(index)) {
    if (++steps > limit) __builtin_trap();
    if (currentKey.size() > index.keyLength) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  Drive& drive = TheDrive();
  {
    std::ofstream out(drive.root + "/F.IX1", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 5), std::streamsize(size - 5));
  }
  int keyLength = data[0] % 31;
  if (keyLength == 0 && size >= 5 + 14) {
    const int pageSize = data[5 + 12] | data[5 + 13] << 8;
    keyLength = (pageSize - 95) / 10;
    if (keyLength < 1 || keyLength > 30) keyLength = 1;
  }
  if (keyLength == 0) keyLength = 1;

  ResetIoResult();
  multiUser = false;
  IndexFile index;
  if (OpenIndex(index, "C:\\F.IX1", keyLength)) {
    // Each step yields an item of the file not yielded before.
    const int64_t items = int64_t{10} * index.recordsInFile;
    ClearKey(index);
    Walk(index, NextKey, items);
    ClearKey(index);
    Walk(index, PrevKey, items);
    for (int i = 1; i <= 4; ++i) {
      currentKey = std::string(1, static_cast<char>(data[i])) + "A";
      SearchKey(index);
      if (indexOk) Walk(index, NextKey, items);
      currentKey = std::string(1, static_cast<char>(data[i]));
      currentRecord = data[i];
      FindKey(index);
      if (indexOk || index.pathDepth > 0) Walk(index, PrevKey, items);
    }
    multiUser = true;
    RefreshIndex(index, true);
    CloseIndex(index);  // in multi-user mode: no header write
    multiUser = false;
  }
  return 0;
}
