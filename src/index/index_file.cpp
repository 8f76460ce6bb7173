// Making, opening, closing and refreshing index files; the header write.
#include "index/index_file.h"

#include <cstring>

#include "dos/error_text.h"
#include "index/index_build.h"
#include "index/index_cursor.h"
#include "index/index_format.h"
#include "index/index_io.h"
#include "index/page_cache.h"
#include "screen/beep.h"
#include "table/table.h"

bool indexChanged = false;

namespace {

// Back to the state of a file that is made or opened: all fields zero. A
// file kept stays open on its handle, with what that handle holds.
void ResetIndexFile(IndexFile& index, bool keepFile = false) {
  DropPages(index);
  const DataFile file = index.file;
  if (index.open && !keepFile) CloseIndexFile(index);
  const uint32_t generation = index.generation;
  index = IndexFile{};
  index.generation = generation + 1;
  if (keepFile) {
    index.file = file;
    index.open = true;
  }
}

void TakeHeader(IndexFile& index, const IndexHeader& header) {
  index.firstFreePage = header.firstFreePage;
  index.freePageCount = header.freePageCount;
  index.rootPage = header.rootPage;
  index.pageSize = header.pageSize;
  index.changeCounter = header.changeCounter;
}

IndexHeader HeaderOf(const IndexFile& index) {
  IndexHeader header;
  header.firstFreePage = index.firstFreePage;
  header.freePageCount = index.freePageCount;
  header.rootPage = index.rootPage;
  header.pageSize = index.pageSize;
  header.changeCounter = index.changeCounter;
  return header;
}

bool WriteHeaderRecord(IndexFile& index) {
  uint8_t record[kMaxPageSize];
  EncodeHeader(HeaderOf(index), record, index.pageSize);
  return WriteIndexRecord(index, 0, record);
}

// The header write: one more header write counted in changeCounter.
void WriteHeader(IndexFile& index) {
  index.changeCounter = NextHeaderWriteCounter(index.changeCounter);
  if (!WriteHeaderRecord(index)) index.ok = false;
}

bool ValidKeyLength(int keyLength) { return keyLength >= 1 && keyLength <= kMaxKeyLength; }

// An index whose build another station left unfinished (it holds the file
// no more) is built here, from the key source installed for it.
void BuildAgain(IndexCursor& cursor, bool refind) {
  IndexFile& index = cursor.index();
  const std::string path = IndexPath(index);
  const bool built = BuildIndex(index, path, index.keyLength);
  indexChanged = true;
  cursor.SetOk(built && (!refind || cursor.FindKey()));
}

// The file says a build goes on. The station building holds it locked, so
// a lock had here means that station is gone, and the index is built here.
// Its build may also have ended between the look at the header and the
// lock, or another station may just have emptied the file to build it: the
// header is read again under the lock, and unless it still says unfinished
// the lock is let go by opening the file anew, and the file is then looked
// at as after any change. False in that case only.
bool TakeOverUnfinishedBuild(IndexCursor& cursor, bool refind) {
  IndexFile& index = cursor.index();
  if (!LockIndexFile(index)) {
    cursor.SetOk(false);
    return true;
  }
  uint8_t record[kMaxPageSize];
  if (IndexRecordsInFile(index) >= 1 && ReadIndexRecord(index, 0, record) &&
      DecodeHeader(record).changeCounter == kUnfinishedCounter) {
    BuildAgain(cursor, refind);
    return true;
  }
  const std::string path = IndexPath(index);
  CloseIndexFile(index);
  index.open = OpenIndexFile(index, path);
  cursor.SetOk(index.open);
  return !index.open;
}

// In multi-user mode, a file another station holds (locked) is being built
// there and is not built over: it stays open with nothing to walk, and the
// look at it that finds the build ended takes the index (RefreshIndex).
// True in that case.
bool WaitForBuildElsewhere(IndexFile& index) {
  if (!multiUser || LockIndexFile(index)) return false;
  index.changeCounter = kUnfinishedCounter;
  return true;
}

}  // namespace

void ReportIndexDamage(IndexFile& index) {
  index.ok = false;
  ++indexFaults;
  if (index.damageReported) return;
  index.damageReported = true;
  ReportError("Indexbestand " + IndexPath(index) + " is beschadigd.");
}

bool MakeIndex(IndexFile& index, const std::string& path, int keyLength) {
  // A file already open here under that name and held (one whose build was
  // taken over) is emptied through that handle: another station never gets
  // it between the one lock and another.
  const bool held =
      ValidKeyLength(keyLength) && index.open && IndexPath(index) == path && LockIndexFile(index);
  ResetIndexFile(index, held);
  index.ok = false;
  if (!ValidKeyLength(keyLength)) return false;
  index.keyLength = static_cast<uint8_t>(keyLength);
  index.pageSize = static_cast<uint16_t>(IndexPageSize(keyLength));
  if (held) {
    index.file.blockSize = index.pageSize;
    if (!EmptyIndexFile(index)) return false;
  } else {
    if (!CreateIndexFile(index, path)) return false;
    index.open = true;
    // Held until the file is closed, so that another station that finds the
    // file unfinished can tell a build going on from one that died.
    LockIndexFile(index);
  }
  index.firstFreePage = -1;
  index.freePageCount = 0;
  index.rootPage = 0;
  index.changeCounter = kUnfinishedCounter;
  index.keysAdded = true;
  index.ok = WriteHeaderRecord(index);
  index.recordsInFile = 1;
  return index.ok;
}

bool OpenIndex(IndexFile& index, const std::string& path, int keyLength) {
  ResetIndexFile(index);
  index.ok = false;
  if (!ValidKeyLength(keyLength)) return false;
  index.keyLength = static_cast<uint8_t>(keyLength);
  index.pageSize = static_cast<uint16_t>(IndexPageSize(keyLength));
  if (!OpenIndexFile(index, path)) return false;
  index.open = true;

  bool ok = false;
  bool held = false;  // an unfinished file whose station is gone, kept for its build
  uint8_t record[kMaxPageSize];
  index.recordsInFile = IndexRecordsInFile(index);
  if (index.recordsInFile == 0) {
    // Shorter than its header: damaged, unless a build of another station
    // has just emptied it.
    ok = WaitForBuildElsewhere(index);
    if (!ok) ReportIndexDamage(index);
  } else if (index.recordsInFile > 0 && ReadIndexRecord(index, 0, record)) {
    const IndexHeader header = DecodeHeader(record);
    if (header.pageSize != IndexPageSize(keyLength)) {
      ReportError("Indexbestand heeft onjuiste veld- of paginalengte ! ");
    } else if (header.rootPage < 0 || header.rootPage >= index.recordsInFile) {
      ReportIndexDamage(index);
    } else if (header.changeCounter == kUnfinishedCounter) {
      // Left by a build that never ended: not taken for an index, nor built
      // over while another station still runs it. One whose station is gone
      // stays open and held here for the build that follows.
      ok = WaitForBuildElsewhere(index);
      held = !ok && multiUser;
    } else {
      TakeHeader(index, header);
      index.workRoot = index.rootPage;
      index.ok = true;
      // The root is needed by every search; a damaged one refuses the file.
      if (index.workRoot != 0) {
        const IndexPage* root = GetPage(index, index.workRoot);
        if (root != nullptr && root->count == 0) ReportIndexDamage(index);
      }
      ok = index.ok;
    }
  }
  if (!ok) {
    DropPages(index);
    if (!held) CloseIndexFile(index);
    index.open = held;
    index.ok = false;
  }
  return ok;
}

bool IndexOlderThanTable(IndexFile& index, const DataFile& table) {
  if (!index.open || index.changeCounter == kUnfinishedCounter) return false;
  host::FileStatus indexStatus, tableStatus;
  if (!FileStatusOf(index.file, indexStatus) || !FileStatusOf(table, tableStatus) ||
      !indexStatus.writable || tableStatus.modified <= indexStatus.modified)
    return false;
  return !multiUser || LockIndexFile(index);
}

void CloseIndex(IndexFile& index) {
  index.ok = true;
  if (!index.open) return;
  FlushPages(index);
  if (!multiUser && index.keysAdded) WriteHeader(index);
  const bool ok = index.ok;
  CloseIndexFile(index);
  index.open = false;
  ++index.generation;
  index.ok = ok;
}

void MoveIndexFile(IndexFile& from, IndexFile& to) {
  if (&from == &to) return;
  if (to.open) CloseIndex(to);
  DropPages(from);
  const uint32_t toGeneration = to.generation + 1;
  const uint32_t fromGeneration = from.generation + 1;
  to = from;
  to.generation = toGeneration;
  from = IndexFile{};
  from.generation = fromGeneration;
}

void RefreshIndex(IndexCursor& cursor, bool refind) {
  IndexFile& index = cursor.index();
  cursor.SetOk(true);
  if (!multiUser || !index.open) return;
  const int32_t records = index.recordsInFile;
  const int32_t counter = index.changeCounter;
  uint8_t record[kMaxPageSize];
  // Another station may have deleted the file and made a new one under its
  // name: the name is followed, as a file server gives a file by its name.
  const int32_t size = FollowFileName(index.file) ? IndexRecordsInFile(index) : -1;
  const bool headerRead = size >= 1 && ReadIndexRecord(index, 0, record);
  // A size of its own is a change too: a file emptied or cut short while
  // another station rebuilds it holds none of the pages cached before.
  if (!headerRead && (size < 0 || size == records)) {
    cursor.SetOk(false);
    return;
  }
  const IndexHeader header = headerRead ? DecodeHeader(record) : IndexHeader{};
  index.recordsInFile = size;
  if (headerRead && header.changeCounter == kUnfinishedCounter && counter == kUnfinishedCounter) {
    // Still being built (the file grows meanwhile): nothing to walk yet,
    // unless the station that built it is gone.
    if (!TakeOverUnfinishedBuild(cursor, refind)) RefreshIndex(cursor, refind);
    return;
  }
  if (size == records && header.changeCounter == counter) return;

  Beep(190, 8);
  indexChanged = true;
  DropPages(index);
  ++index.generation;
  index.damageReported = false;
  if (!headerRead) {
    // Nothing to walk until the header can be read; a file of any size is
    // then news again.
    index.recordsInFile = 0;
    index.workRoot = 0;
    cursor.SetOk(false);
    return;
  }
  if (header.pageSize != index.pageSize || header.rootPage < 0 || header.rootPage >= size) {
    // Rebuilt with another key length, or caught half-written: nothing to walk.
    index.changeCounter = header.changeCounter;
    index.workRoot = 0;
    ReportIndexDamage(index);
    cursor.SetOk(false);
    return;
  }
  if (header.changeCounter == kUnfinishedCounter) {
    // Another station builds the index anew: its pages are not all there.
    index.changeCounter = header.changeCounter;
    index.workRoot = 0;
    if (!TakeOverUnfinishedBuild(cursor, refind)) RefreshIndex(cursor, refind);
    return;
  }
  TakeHeader(index, header);
  index.workRoot = index.rootPage;
  if (refind) cursor.SetOk(cursor.FindKey());
}
