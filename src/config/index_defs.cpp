#include "config/index_defs.h"

#include <algorithm>
#include <vector>

#include "cards/index_key.h"
#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "config/config_line.h"
#include "config/config_reader.h"
#include "config/list_layout.h"
#include "dos/file_ops.h"
#include "dos/paths.h"
#include "index/index_build.h"
#include "index/index_cursor.h"
#include "index/index_file.h"
#include "screen/text_utils.h"
#include "table/table.h"

int indexCount = 0;
IndexDef indexDefs[kMaxIndexes + 1];
int currentIndex = 1;
int startIndex = 1;
IndexFile mainIndex;

namespace {

constexpr int kFormulaFieldOffset = 75;  // formula fields count on after the table's 75
constexpr size_t kMaxIndexName = 10;

bool ValidIndex(int i) { return i >= 1 && i <= indexCount; }

// The table whose field index i is built over.
Table& IndexTable(const IndexDef& def) { return def.formulaTable ? formulaTable : mainTable; }

// The field of index i; nullptr when the number is 0 or beyond the table's fields.
const FieldDef* IndexField(int i) {
  if (!ValidIndex(i)) return nullptr;
  const IndexDef& def = indexDefs[i];
  const Table& table = IndexTable(def);
  if (def.fieldNumber == 0 || def.fieldNumber > table.fieldCount) return nullptr;
  return &table.fields[def.fieldNumber];
}

void InstallIndexKeySource(int i) {
  const IndexDef& def = indexDefs[i];
  SetIndexKeySource(mainTable, def.fieldNumber, def.formulaTable ? kFormulaSlot : 0, listLayout);
}

// Indexes found to need a build while a start defines them, built together
// at the end of reading: each with its file as the open-or-build decision
// left it (in multi-user mode, possibly held for this station).
bool pendingBuild[kMaxIndexes + 1];
IndexFile pendingFiles[kMaxIndexes + 1];

// Whether index i, over a field of the main table too big for keys added
// in place, is missing or unusable and to wait for the pass of several:
// its file is then left in pendingFiles[i]. It is looked at as the current
// index, in mainIndex, so that one found usable stays open there without a
// second open (*usable).
bool DeferBuild(int i, int keyLength, bool* usable) {
  *usable = false;
  const IndexDef& def = indexDefs[i];
  if (def.formulaTable || def.fieldNumber == 0) return false;
  if (mainTable.recordCount <= kMostRecordsAddedInPlace) return false;
  const std::string path = IndexFileName(i);
  bool open = FileExists(path) && OpenIndex(mainIndex, path, keyLength);
  if (open && !IndexOlderThanTable(mainIndex, mainTable.file)) {
    *usable = true;
    return false;
  }
  MoveIndexFile(mainIndex, pendingFiles[i]);
  pendingBuild[i] = true;
  return true;
}

}  // namespace

void ResetIndexDefs() {
  indexCount = 0;
  for (IndexDef& def : indexDefs) def = IndexDef();
  currentIndex = 1;
  startIndex = 1;
  for (int i = 0; i <= kMaxIndexes; ++i) {
    if (pendingFiles[i].open) CloseIndex(pendingFiles[i]);
    pendingFiles[i] = IndexFile{};
    pendingBuild[i] = false;
  }
}

bool DefineIndex(const std::string& line, bool openIndexes) {
  // An eleventh definition defines nothing and counts as a success.
  if (indexCount >= kMaxIndexes) return true;
  IndexDef& def = indexDefs[++indexCount];
  // The number rule over the whole line: "3,J,N" gives 3.
  def.fieldNumber = static_cast<uint8_t>(StrToIntDef(line, 0));
  def.secondFlag = IsYes(ItemText(line, 2));
  def.formulaTable = IsYes(ItemText(line, 3));
  if (!openIndexes) return true;
  // Every index is opened (or built) when it is defined; only the last stays open.
  if (indexCount > 1) CloseCurrentIndex();
  currentIndex = indexCount;
  const int keyLength = IndexKeyLength(currentIndex);
  bool usable = false;
  if (keyLength > 0 && DeferBuild(currentIndex, keyLength, &usable)) return true;
  if (usable) {
    InstallIndexKeySource(currentIndex);
    return true;
  }
  return OpenCurrentIndex(true);
}

bool BuildPendingIndexes() {
  std::vector<IndexBuildJob> jobs;
  bool currentPending = false;
  for (int i = 1; i <= indexCount; ++i) {
    if (!pendingBuild[i]) continue;
    currentPending = currentPending || i == currentIndex;
    jobs.push_back(IndexBuildJob{&pendingFiles[i], IndexFileName(i), IndexKeyLength(i),
                                 [i] { InstallIndexKeySource(i); }});
  }
  if (jobs.empty()) return true;
  BuildIndexes(jobs);
  for (int i = 1; i <= indexCount; ++i) {
    pendingBuild[i] = false;
    pendingFiles[i] = IndexFile{};
  }
  // The index defined last is the open one, as when each was built at its
  // definition; one the pass did not make is not built again here.
  if (currentPending) return OpenCurrentIndex(false);
  InstallIndexKeySource(currentIndex);
  return true;
}

int IndexKeyLength(int i) {
  const FieldDef* field = IndexField(i);
  if (field == nullptr) return 0;
  if (field->type == 'M') return kMaxKeyLength;
  return std::min<int>(field->width, kMaxKeyLength);
}

bool OpenCurrentIndex(bool buildAllowed) {
  int keyLength = IndexKeyLength(currentIndex);
  if (keyLength == 0) return false;
  InstallIndexKeySource(currentIndex);
  std::string path = IndexFileName(currentIndex);
  bool open = FileExists(path) && OpenIndex(mainIndex, path, keyLength);
  // One older than its table is built again as well: another program
  // changed the table.
  if (open && buildAllowed &&
      IndexOlderThanTable(mainIndex, IndexTable(indexDefs[currentIndex]).file))
    open = false;
  if (!open && buildAllowed) open = BuildIndex(mainIndex, path, keyLength);
  return open;
}

void CloseCurrentIndex() {
  if (mainIndex.open) CloseIndex(mainIndex);
}

std::string IndexFileName(int i) {
  int n = 0;
  if (ValidIndex(i))
    n = indexDefs[i].fieldNumber + (indexDefs[i].formulaTable ? kFormulaFieldOffset : 0);
  // n right-aligned in three characters; the blanks in front become "I" and "X".
  std::string digits = std::to_string(n);
  std::string extension = std::string(digits.size() < 3 ? 3 - digits.size() : 0, ' ') + digits;
  if (extension[0] == ' ') extension[0] = 'I';
  if (extension[1] == ' ') extension[1] = 'X';
  return ForceExtension(tablePath, "." + extension);
}

std::string IndexName(int i) {
  if (!ValidIndex(i)) return std::string();
  const IndexDef& def = indexDefs[i];
  return FieldName(IndexTable(def), def.fieldNumber).substr(0, kMaxIndexName);
}

void SwitchIndex(bool forward, IndexCursor& cursor) {
  CloseCurrentIndex();
  if (indexCount < 1) return;
  int start = currentIndex;
  bool open = false;
  // One try for each index at most: the F5 menu starts the backward search
  // from the chosen index plus one, which may lie beyond the last index and
  // is then never met again when no index can be opened.
  int tries = 0;
  do {
    currentIndex += forward ? 1 : -1;
    if (currentIndex > indexCount) currentIndex = 1;
    if (currentIndex < 1) currentIndex = indexCount;
    open = OpenCurrentIndex(true);
  } while (!open && currentIndex != start && ++tries < indexCount);
  // The same card stays current: its key in the new order.
  if (IndexKeyLength(currentIndex) == 0) return;
  InstallIndexKeySource(currentIndex);
  std::string key;
  IndexKeyOfCard(currentRecord, key);
  cursor.Remember(key, currentRecord);
}

bool ChooseStartIndex() {
  if (startIndex < 1 || startIndex > indexCount) startIndex = 1;
  const int wanted = startIndex;
  // The start index has been used; a related configuration sets it again.
  startIndex = 1;
  // The index defined last is the one open; when that is the one wanted,
  // its definition has already told whether it opens.
  if (wanted == currentIndex) return mainIndex.open;
  CloseCurrentIndex();
  currentIndex = wanted;
  if (OpenCurrentIndex(true)) return true;
  if (wanted != 1) {
    currentIndex = 1;
    if (OpenCurrentIndex(true)) return true;
  }
  // Neither opens: the first other index that does is used, so that the
  // session is not left without one.
  for (int i = 2; i <= indexCount; ++i) {
    if (i == wanted) continue;
    currentIndex = i;
    if (OpenCurrentIndex(true)) return false;
  }
  currentIndex = 1;
  return false;
}
