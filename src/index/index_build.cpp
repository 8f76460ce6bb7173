// Building an index file anew from the table through the key source.
#include "index/index_build.h"

#include <string>

#include "dos/file_ops.h"
#include "dos/io_result.h"
#include "host/console.h"
#include "index/index_builder.h"
#include "index/index_io.h"
#include "index/page_cache.h"
#include "screen/keyboard.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "screen/video.h"
#include "table/table.h"

bool keyValid = false;

namespace {

KeySource keySource = nullptr;

struct Counter {
  int column = 1;
  int row = 1;
};

Counter ShowBuildProgress(const std::string& path) {
  ShowProgress("Opbouw index " + path + ": ", kCounterDigits);
  return Counter{host::TheConsole().CursorColumn(), host::TheConsole().CursorRow()};
}

// Closes the half-built file without writing its pages and deletes it.
void Discard(IndexFile& index, const std::string& path) {
  DropPages(index);
  CloseIndexFile(index);
  index.open = false;
  index.pathDepth = 0;
  DeleteFile(path);
}

}  // namespace

void InstallKeySource(KeySource source) { keySource = source; }

bool BuildIndex(IndexFile& index, const std::string& path, int keyLength) {
  if (!MakeIndex(index, path, keyLength)) {
    if (index.open) Discard(index, path);
    indexOk = false;
    return false;
  }
  Counter counter = ShowBuildProgress(path);
  const bool savedMultiUser = multiUser;
  multiUser = false;
  currentKey.clear();
  currentRecord = 0;
  keyValid = false;
  bool failed = false;
  // The tree is built in memory while it fits; then its pages go to the
  // file and the rest of the keys through the page cache.
  IndexBuilder builder(IndexBuildMemory());
  bool inMemory = true;
  do {
    ++currentRecord;
    WriteAt(std::to_string(currentRecord), counter.column, counter.row);
    currentKey.clear();
    if (keySource != nullptr) keySource();
    UpperCase(currentKey);
    if (keyValid && !currentKey.empty()) {
      if (currentKey.size() > index.keyLength) currentKey.resize(index.keyLength);
      if (inMemory &&
          !builder.Add(currentKey.data(), static_cast<int>(currentKey.size()), currentRecord)) {
        inMemory = false;
        indexOk = builder.WriteTo(index);
        builder.Clear();
        if (indexOk) AddKey(index);
      } else if (!inMemory) {
        AddKey(index);
      }
      if (!indexOk) {
        // A page could not be read or written: the file is incomplete.
        failed = true;
        break;
      }
    }
    if (PollCancel()) {
      if (AskYesNo("Opbouw " + path + " afbreken (bestand wordt verwijderd)")) {
        Discard(index, path);
        currentKey.clear();
        indexOk = false;
      } else {
        counter = ShowBuildProgress(path);
      }
    } else {
      indexOk = true;
    }
  } while (!currentKey.empty());
  CloseStatus();
  if (inMemory && indexOk && index.open && !failed) {
    failed = !builder.WriteTo(index);
    builder.Clear();
  }

  if (failed) {
    Discard(index, path);
    indexOk = false;
  } else if (indexOk) {
    CloseIndex(index);
    if (indexOk) {
      indexOk = OpenIndex(index, path, keyLength);
    } else {
      DeleteFile(path);  // pages or header could not be written
    }
  }
  multiUser = savedMultiUser;
  return indexOk;
}
