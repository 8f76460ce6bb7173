// Building an index file anew from the table through the key source.
#include "index/index_build.h"

#include <memory>
#include <string>

#include "dos/file_ops.h"
#include "dos/io_result.h"
#include "host/console.h"
#include "index/index_io.h"
#include "index/key_sort.h"
#include "index/page_cache.h"
#include "index/tree_load.h"
#include "screen/keyboard.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "screen/video.h"
#include "table/table.h"

bool keyValid = false;

namespace {

KeySource keySource = nullptr;
KeySourceRecords keySourceRecords = nullptr;

struct Counter {
  int column = 1;
  int row = 1;
};

Counter ShowBuildProgress(const std::string& path) {
  ShowProgress("Opbouw index " + path + ": ", kCounterDigits);
  return Counter{host::TheConsole().CursorColumn(), host::TheConsole().CursorRow()};
}

// Closes the half-built file without writing its pages and deletes it. The
// index is left closed and empty, so that a step in it reads nothing.
void Discard(IndexFile& index, const std::string& path) {
  DropPages(index);
  CloseIndexFile(index);
  const uint32_t generation = index.generation;
  index = IndexFile{};
  index.generation = generation + 1;
  DeleteFile(path);
}

// A build in progress: the counter box and the cancel question.
class Build {
 public:
  explicit Build(const std::string& path) : path_(path), counter_(ShowBuildProgress(path)) {}

  void ShowCount(int32_t record) { WriteAt(std::to_string(record), counter_.column, counter_.row); }

  // Asks whether to break off when a cancel key was typed; true on Ja.
  bool BreakOff() {
    if (!PollCancel()) return false;
    if (AskYesNo("Opbouw " + path_ + " afbreken (bestand wordt verwijderd)")) return true;
    counter_ = ShowBuildProgress(path_);
    return false;
  }

 private:
  std::string path_;
  Counter counter_;
};

}  // namespace

void InstallKeySource(KeySource source, KeySourceRecords records) {
  keySource = source;
  keySourceRecords = records;
}

bool BuildIndex(IndexFile& index, const std::string& path, int keyLength) {
  if (!MakeIndex(index, path, keyLength)) {
    if (index.open) Discard(index, path);
    index.ok = false;
    return false;
  }
  const bool sorted = keySourceRecords != nullptr && keySourceRecords() > kMostRecordsAddedInPlace;
  std::unique_ptr<KeySorter> sorter;
  if (sorted) sorter = std::make_unique<KeySorter>(IndexBuildMemory());
  Build build(path);
  const bool savedMultiUser = multiUser;
  multiUser = false;
  std::string key;
  int32_t record = 0;
  keyValid = false;
  bool failed = false;
  bool brokenOff = false;
  do {
    ++record;
    build.ShowCount(record);
    key.clear();
    if (keySource != nullptr) keySource(record, key);
    UpperCase(key);
    if (keyValid && !key.empty()) {
      if (key.size() > index.keyLength) key.resize(index.keyLength);
      if (sorted) {
        failed = !sorter->Add(key.data(), static_cast<int>(key.size()), record);
      } else {
        AddKey(index, key, record);
        failed = !index.ok;  // a page could not be read or written
      }
      if (failed) break;
    }
    if (build.BreakOff()) {
      brokenOff = true;
      break;
    }
    index.ok = true;
  } while (!key.empty());

  if (sorted && !failed && !brokenOff) {
    // The merge and the load, with the count of the records read standing.
    const int32_t records = record;
    failed = !sorter->Finish();
    if (!failed) {
      const LoadResult result = LoadTree(
          index, sorter->Count(), [&](SortedKey* pair) { return sorter->Next(pair); },
          [&] {
            const bool stop = build.BreakOff();
            build.ShowCount(records);
            return !stop;
          });
      failed = result == LoadResult::kFailed;
      brokenOff = result == LoadResult::kStopped;
    }
  }
  sorter.reset();  // its scratch files go
  CloseStatus();

  if (failed || brokenOff) {
    Discard(index, path);
    index.ok = false;
  } else {
    CloseIndex(index);
    if (index.ok) {
      index.ok = OpenIndex(index, path, keyLength);
    } else {
      DeleteFile(path);  // pages or header could not be written
    }
  }
  multiUser = savedMultiUser;
  return index.ok;
}
