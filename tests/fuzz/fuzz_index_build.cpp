// libFuzzer target over the in-memory index build: the keys of the input go
// once through the tree built in memory and once, one by one, through AddKey
// and the page cache, for records 1, 2, ... in order. The two files must be
// the same byte for byte.
//
// Input layout: byte 0 is the key length (taken modulo 30, plus 1); then
// keys, each a length byte (taken modulo 32) followed by that many key
// bytes; a key's length byte with bit 5 set (32..63) repeats the key before
// it instead, so that short inputs also give runs of equal keys.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos/io_result.h"
#include "fuzz_drive.h"
#include "index/index_builder.h"
#include "index/index_file.h"
#include "index/page_cache.h"
#include "table/table.h"

namespace {

FuzzDrive& TheDrive() {
  static FuzzDrive* drive = [] {
    FuzzDrive* d = &TheFuzzDrive("fuzz_index_build");
    InitIndexCache(kMinCacheSlots);
    return d;
  }();
  return *drive;
}

std::string HostFile(const std::string& name) {
  std::ifstream in(TheDrive().root + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TheDrive();
  const int keyLength = 1 + data[0] % 30;
  std::vector<std::string> keys;
  for (size_t at = 1; at < size;) {
    const uint8_t length = data[at++];
    if ((length & 0x20) != 0 && !keys.empty()) {
      keys.push_back(keys.back());
      continue;
    }
    const size_t n = std::min<size_t>(length % 32, size - at);
    std::string key(reinterpret_cast<const char*>(data + at), n);
    at += n;
    if (key.empty()) key = " ";
    key.resize(std::min<size_t>(key.size(), keyLength));
    keys.push_back(key);
  }

  ResetIoResult();
  multiUser = false;
  IndexFile index;
  if (!MakeIndex(index, "C:\\A.IX1", keyLength)) __builtin_trap();
  for (size_t i = 0; i < keys.size(); ++i) {
    currentKey = keys[i];
    currentRecord = static_cast<int32_t>(i + 1);
    AddKey(index);
    if (!indexOk) __builtin_trap();
  }
  CloseIndex(index);

  IndexBuilder builder(kDefaultIndexBuildMemory);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!builder.Add(keys[i].data(), static_cast<int>(keys[i].size()), static_cast<int32_t>(i + 1)))
      __builtin_trap();
  }
  IndexFile built;
  if (!MakeIndex(built, "C:\\B.IX1", keyLength) || !builder.WriteTo(built)) __builtin_trap();
  CloseIndex(built);
  if (!indexOk || HostFile("A.IX1") != HostFile("B.IX1")) __builtin_trap();
  return 0;
}
