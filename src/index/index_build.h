#pragma once
// Building an index file anew from the table, and the key source that
// delivers each record's key.
//
// A build of at most kMostRecordsAddedInPlace records adds the keys with
// AddKey in record order, through the page cache: its index has at most
// 32,767 pages and is byte for byte the file that adding them one by one
// gives. A bigger build sorts the keys (index/key_sort.h) and loads the tree
// bottom-up (index/tree_load.h) in a fixed amount of memory, whatever the
// size of the table. Which way a build goes is decided by the record count
// before the first key is read.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "index/index_file.h"
#include "index/record_keys.h"

struct Table;

// During a build: whether the key source wants the current record indexed.
// During a key entry: whether the text in the field is a key of the index.
extern bool keyValid;

// The key source: called with a record number and an empty key, it sets key
// to that record's key (never empty while the record exists) and keyValid;
// beyond the last record it leaves the key empty, which ends the build. It
// may move the number on past records it has no key for; the build counts
// on from there.
using KeySource = void (*)(int32_t& record, std::string& key);
// The number of records the key source goes through (the table's record
// count).
using KeySourceRecords = int32_t (*)();
// A key source whose keys are cut from the stored records alone can say
// so: the table and where in its records the key lies (the key length is
// the build's); false for keys it works out itself. A sorting build with
// worker threads then reads the table in large blocks and cuts the keys on
// the workers; the keys are those the source gives.
using StoredKeys = bool (*)(Table** table, RecordKeyCut* cut);
// Installs the key source; without a record count every build adds its keys
// in place. The build upper-cases the keys (a to z) unless the source says
// that its keys are upper-cased already.
void InstallKeySource(KeySource source, KeySourceRecords records = nullptr, bool upperCased = false,
                      StoredKeys storedKeys = nullptr);
// What the installed source says of its keys (StoredKeys); false without.
bool KeysOfStoredRecords(Table** table, RecordKeyCut* cut);

// The most records whose keys always fit in 32,767 pages (5 keys in every
// page but the root).
inline constexpr int32_t kMostRecordsAddedInPlace = 5 * 32766 + 1;

// Makes the index file at path from every record the key source delivers,
// with the "Opbouw index " counter and the cancel question. On success the
// file is open as with OpenIndex; a cancelled or failed build leaves no file
// (and no scratch file).
bool BuildIndex(IndexFile& index, const std::string& path, int keyLength);

// One index of a pass over the table that builds several: select installs
// its key source (called before each of its keys is read).
struct IndexBuildJob {
  IndexFile* index = nullptr;
  std::string path;
  int keyLength = 0;
  std::function<void()> select;
  bool built = false;  // the result: the file was made
};

// Builds the indexes of jobs with one read of the table: each record's key
// of every index goes to a sort of its own (the memory of one build shared
// out among them), then each index's merge and tree follow in turn. Each
// file is byte for byte the one BuildIndex makes. The counter shows the
// path of the first index while the table is read, then of the index whose
// tree is being written; a cancel (the question names the index shown and
// the others) drops every index of the pass, and a full or failing scratch
// disk while reading does too. An index whose file cannot be made or
// written is dropped alone. One job, or a table small enough for keys
// added in place, goes through BuildIndex one index after the other. The
// indexes are left closed; built tells which files were made. The key
// source must not move the record number on.
void BuildIndexes(std::vector<IndexBuildJob>& jobs);
