// Building an index file anew from the table through the key source.
#include "index/index_build.h"

#include <algorithm>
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
bool keysUpperCased = false;
StoredKeys storedKeys = nullptr;

// The most bytes of records read at once for keys cut on the workers.
constexpr size_t kMostBlockBytes = size_t{4} << 20;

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
  explicit Build(const std::string& path, std::string question = std::string())
      : path_(path),
        question_(question.empty() ? "Opbouw " + path + " afbreken (bestand wordt verwijderd)"
                                   : std::move(question)),
        counter_(ShowBuildProgress(path)) {}

  void ShowCount(int32_t record) { WriteAt(std::to_string(record), counter_.column, counter_.row); }

  // Asks whether to break off when a cancel key was typed; true on Ja.
  bool BreakOff() {
    if (!PollCancel()) return false;
    if (AskYesNo(question_)) return true;
    counter_ = ShowBuildProgress(path_);
    return false;
  }

 private:
  std::string path_;
  std::string question_;
  Counter counter_;
};

// The merge and the load of a sorter whose adding is done, with the count
// of the records read standing in the counter.
LoadResult MergeAndLoad(IndexFile& index, KeySorter& sorter, Build& build, int32_t records) {
  if (!sorter.Finish()) return LoadResult::kFailed;
  return LoadTree(
      index, sorter.Count(), [&](SortedKey* pair) { return sorter.Next(pair); },
      [&] {
        const bool stop = build.BreakOff();
        build.ShowCount(records);
        return !stop;
      });
}

// The key of record for the installed source, upper-cased and cut to the
// key length; empty beyond the last record.
void ReadKey(int32_t& record, std::string& key, int keyLength) {
  key.clear();
  if (keySource != nullptr) keySource(record, key);
  if (!keysUpperCased) UpperCase(key);
  if (key.size() > static_cast<size_t>(keyLength)) key.resize(static_cast<size_t>(keyLength));
}

// A sort that takes its keys block by block: where they lie in the records.
struct BlockSort {
  KeySorter* sorter;
  RecordKeyCut cut;
};

// Whether the installed source's keys can be cut on the sorter's workers
// from the stored records of a table with more records than a block holds
// (a table whose keys fit one buffer is left to write no run): then *table
// and sort->cut say where.
bool CutOnWorkers(KeySorter& sorter, int keyLength, Table** table, BlockSort* sort) {
  if (sorter.Workers() == 0 || !KeysOfStoredRecords(table, &sort->cut)) return false;
  sort->sorter = &sorter;
  sort->cut.keyLength = keyLength;
  return (*table)->recordLength > 0 && (*table)->recordCount > sorter.BlockRoom(keyLength);
}

// Reads the records after record in blocks, each block to every sort to
// have its keys cut, sorted and written on the workers, with the counter
// and the cancel question after each. record becomes the last record whose
// keys went; those not read whole (a record cut short, a read that fails)
// and those after them are left to the key source. False when broken off
// (*brokenOff) or a run could not be written.
bool AddBlocks(Table& table, const std::vector<BlockSort>& sorts, Build& build, int32_t& record,
               bool* brokenOff) {
  int32_t room = static_cast<int32_t>(
      std::max<size_t>(kMostBlockBytes / std::max<size_t>(table.recordLength, 1), 1));
  for (const BlockSort& sort : sorts)
    room = std::min(room, sort.sorter->BlockRoom(sort.cut.keyLength));
  while (record < table.recordCount) {
    const int32_t wanted = std::min(room, table.recordCount - record);
    auto block = std::make_shared<RecordBlock>();
    block->first = record + 1;
    block->recordLength = table.recordLength;
    block->count = ReadStoredRecords(table, block->first, wanted, block->bytes);
    if (block->count == 0) break;
    for (const BlockSort& sort : sorts) {
      if (!sort.sorter->AddBlock(block, sort.cut)) return false;
    }
    record += block->count;
    build.ShowCount(record);
    if (build.BreakOff()) {
      *brokenOff = true;
      return false;
    }
    if (block->count < wanted) break;
  }
  return true;
}

bool SortedBuild() {
  return keySourceRecords != nullptr && keySourceRecords() > kMostRecordsAddedInPlace;
}

}  // namespace

void InstallKeySource(KeySource source, KeySourceRecords records, bool upperCased,
                      StoredKeys stored) {
  keySource = source;
  keySourceRecords = records;
  keysUpperCased = upperCased;
  storedKeys = stored;
}

bool KeysOfStoredRecords(Table** table, RecordKeyCut* cut) {
  return storedKeys != nullptr && storedKeys(table, cut);
}

bool BuildIndex(IndexFile& index, const std::string& path, int keyLength) {
  if (!MakeIndex(index, path, keyLength)) {
    if (index.open) Discard(index, path);
    index.ok = false;
    return false;
  }
  const bool sorted = SortedBuild();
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
  Table* table = nullptr;
  BlockSort blocks{};
  if (sorted && CutOnWorkers(*sorter, index.keyLength, &table, &blocks))
    failed = !AddBlocks(*table, {blocks}, build, record, &brokenOff) && !brokenOff;
  while (!failed && !brokenOff) {
    ++record;
    build.ShowCount(record);
    ReadKey(record, key, index.keyLength);
    if (keyValid && !key.empty()) {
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
    if (key.empty()) break;
  }

  if (sorted && !failed && !brokenOff) {
    const LoadResult result = MergeAndLoad(index, *sorter, build, record);
    failed = result == LoadResult::kFailed;
    brokenOff = result == LoadResult::kStopped;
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

namespace {

// One index of a pass while its keys are read.
struct PassIndex {
  IndexBuildJob* job;
  std::unique_ptr<KeySorter> sorter;
  bool valid = false;  // keyValid as its key source left it
};

// Makes each job's file; those that cannot be made are dropped.
std::vector<PassIndex> MakeFiles(std::vector<IndexBuildJob>& jobs) {
  std::vector<PassIndex> pass;
  for (IndexBuildJob& job : jobs) {
    job.built = false;
    if (!MakeIndex(*job.index, job.path, job.keyLength)) {
      if (job.index->open) Discard(*job.index, job.path);
      job.index->ok = false;
      continue;
    }
    pass.push_back(PassIndex{&job, nullptr});
  }
  const size_t memory = IndexBuildMemory() / std::max<size_t>(pass.size(), 1);
  for (PassIndex& p : pass) p.sorter = std::make_unique<KeySorter>(memory);
  return pass;
}

std::string PassQuestion(const std::vector<PassIndex>& pass) {
  return "Opbouw " + pass.front().job->path + " en " + std::to_string(pass.size() - 1) +
         " andere afbreken (bestanden worden verwijderd)";
}

// Reads every record once, its key of every index to that index's sort.
// False when broken off or a run could not be written.
bool ReadPass(std::vector<PassIndex>& pass, Build& build, int32_t& record) {
  // Where every index's keys can be cut from the same table's records,
  // their workers cut them from each block.
  std::vector<BlockSort> sorts;
  Table* table = nullptr;
  for (PassIndex& p : pass) {
    p.job->select();
    Table* its = nullptr;
    BlockSort sort{};
    if (!CutOnWorkers(*p.sorter, p.job->keyLength, &its, &sort) ||
        (table != nullptr && its != table)) {
      sorts.clear();
      break;
    }
    table = its;
    sorts.push_back(sort);
  }
  bool brokenOff = false;
  if (!sorts.empty() && !AddBlocks(*table, sorts, build, record, &brokenOff)) return false;
  std::string key;
  bool more = true;
  while (more) {
    ++record;
    build.ShowCount(record);
    more = false;
    for (PassIndex& p : pass) {
      p.job->select();
      keyValid = p.valid;
      int32_t number = record;
      ReadKey(number, key, p.job->keyLength);
      p.valid = keyValid;
      if (key.empty()) continue;
      more = true;
      if (keyValid && !p.sorter->Add(key.data(), static_cast<int>(key.size()), record))
        return false;
    }
    if (build.BreakOff()) return false;
  }
  return true;
}

}  // namespace

void BuildIndexes(std::vector<IndexBuildJob>& jobs) {
  if (jobs.empty()) return;
  jobs.front().select();
  if (jobs.size() == 1 || !SortedBuild()) {
    for (IndexBuildJob& job : jobs) {
      job.select();
      job.built = BuildIndex(*job.index, job.path, job.keyLength);
      CloseIndex(*job.index);
    }
    return;
  }
  std::vector<PassIndex> pass = MakeFiles(jobs);
  if (pass.empty()) return;
  const bool savedMultiUser = multiUser;
  multiUser = false;
  bool stopped = false;
  int32_t record = 0;
  {
    Build build(pass.front().job->path, PassQuestion(pass));
    stopped = !ReadPass(pass, build, record);
  }
  // Each index in turn: its merge and tree, then its file closed.
  for (PassIndex& p : pass) {
    IndexFile& index = *p.job->index;
    bool failed = stopped;
    if (!stopped) {
      Build build(p.job->path, PassQuestion(pass));
      const LoadResult result = MergeAndLoad(index, *p.sorter, build, record);
      failed = result != LoadResult::kDone;
      stopped = result == LoadResult::kStopped;
    }
    p.sorter.reset();
    if (failed) {
      Discard(index, p.job->path);
      index.ok = false;
      continue;
    }
    CloseIndex(index);
    p.job->built = index.ok;
    if (!index.ok) DeleteFile(p.job->path);
  }
  CloseStatus();
  // A cancel drops the indexes already written as well.
  if (stopped) {
    for (PassIndex& p : pass) {
      if (p.job->built) DeleteFile(p.job->path);
      p.job->built = false;
    }
  }
  multiUser = savedMultiUser;
}
