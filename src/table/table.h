#pragma once
// An open dBASE table: its field list, its one-record buffer, and the
// operations that open, create, structure and read it. The file format is
// described at the top of table_open.cpp (reading) and table_structure.cpp
// (writing). The program never writes a record; the file is written only when
// a table is created and given its fields, and when a wrong record count in
// its header is repaired on opening.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dos/data_file.h"
#include "host/code_page.h"
#include "table/memo.h"
#include "table/table_kind.h"

// At most this many fields; the header and all descriptors of a dBASE III
// table lie in the first 32 + 75 * 32 = 2432 bytes of the file.
inline constexpr int kMaxFields = 75;
inline constexpr int kStructureBytes = 32 + kMaxFields * 32;
// A field wider than this is seen with this width (its full width still
// counts in the record layout).
inline constexpr int kMaxFieldDisplayWidth = 80;
// The text of a date and time (a field of type T or @): YYYYMMDDHHMMSS, a
// date field of this width.
inline constexpr int kDateTimeWidth = 14;
// The columns its time takes when shown after the date: " HH:MM:SS".
inline constexpr int kShownTimeWidth = 9;

// One entry of a table's field array. Entry 0 is the deletion flag: name "*",
// type 'C', offset 0, width 1.
struct FieldDef {
  std::string name;     // at most 10 characters (the first 10 of a longer one)
  char type = 'C';      // 'C', 'D', 'L', 'M' or 'N'
  uint16_t offset = 0;  // position in the record; the first field is at 1
  uint8_t width = 0;    // at most 80 after OpenTable
  uint8_t decimals = 0;
};

// Records read before they are asked for, inside the table module
// (table/expected_records.h); made at the first such read.
struct RecordsAhead;
struct RecordsAheadDeleter {
  void operator()(RecordsAhead* ahead) const;
};

// How the bytes of a field in the file become its text in the record
// buffer, for a table whose fields are not all stored as text (the kinds
// after dBASE III; table_fields.cpp describes each form).
enum class StoredForm : uint8_t {
  kText,       // the bytes as they are
  kInteger,    // 32-bit little-endian integer (I, +)
  kCurrency,   // 64-bit little-endian integer of ten-thousandths (Y)
  kDouble,     // little-endian double (B of Visual FoxPro, O)
  kDateTime,   // day number since 4713 BC and milliseconds, 32 bits each (T, @)
  kMemoBlock,  // a memo's first block as a 32-bit little-endian number
  kMarker,     // a picture, object or binary memo: shown as its marker
};
struct StoredField {
  StoredForm form = StoredForm::kText;
  uint16_t at = 0;     // offset in the record as stored
  uint16_t width = 0;  // bytes there
  // Bits in the null flags (-1: none): the field is null; the field's last
  // byte holds its length (V and Q fields shorter than their width).
  int16_t nullBit = -1;
  int16_t lengthBit = -1;
  bool binaryBlock = false;      // a marker's block number is 4 binary bytes
  const char* marker = nullptr;  // kMarker: shown for a field that names a memo
};

// One open table. Empty (as Table{}) until OpenTable or CreateTable succeeds,
// and again after CloseTable.
struct Table {
  DataFile file;                 // opened with a block size of one byte
  std::vector<FieldDef> fields;  // entries 0 .. fieldCount
  uint8_t fieldCount = 0;        // real fields, 0 .. 75
  uint16_t recordLength = 0;     // deletion flag included
  uint16_t headerLength = 0;     // position of record 1
  int32_t recordCount = 0;
  int32_t bufferedRecord = -1;     // record held in recordBuffer; -1 = none
  std::string recordBuffer;        // recordLength bytes, exactly as stored
  std::unique_ptr<MemoFile> memo;  // the memo file record, or null
  bool memoOpen = false;           // the memo file is open
  // Where the file stands after the last record read (-1: not known), so
  // that reading the next record in the file needs no seek.
  int64_t filePosition = -1;
  std::unique_ptr<RecordsAhead, RecordsAheadDeleter> ahead;
  // The code page of the table's text (host/table_code_page.h), for what
  // shows it; its bytes are kept and compared as stored.
  host::CodePage codePage = host::kCp437;
  TableKind kind = TableKind::kDbase3;
  bool viewed = false;  // a table the user named directly (ViewTable)
  // For a table whose fields are not all text: how each field (0 ..
  // fieldCount) is stored, and where the null flags lie (width 0: none).
  // The record buffer then holds the fields' texts back to back (fields
  // gives their offsets there), made from the record as stored in rawRecord.
  // Empty: the record buffer holds the record as stored.
  std::vector<StoredField> stored;
  StoredField nullFlags;
  std::string rawRecord;
  uint16_t textLength = 0;  // bytes of the record buffer's texts
};

// The bytes of the record buffer a loaded record fills: the record as
// stored, or for a table with stored forms the fields' texts.
inline int RecordBufferLength(const Table& table) {
  return table.stored.empty() ? table.recordLength : table.textLength;
}

// The record the program works on (1 .. recordCount); 0 is a new, blank
// record. Set by the main program, the search and the index code.
extern int32_t currentRecord;
// The table lies on a network drive and is shared: its record count on disk
// may grow while it is open.
extern bool multiUser;

// The module's start: currentRecord 0, multiUser false.
void InitTables();

// Opens the .DBF at path and reads its structure; repairs a record count that
// does not match the file size (with a message) and opens the memo file when
// the header says there is one. False (file closed) when nothing usable.
// Tables the user named directly are only viewed. ViewTable names the paths
// such a table is opened by (its own, its link in the cache) and the path its
// messages give it. A viewed table is opened to read only and nothing in or
// beside it is written: a record count that disagrees with the size is
// taken from the size in memory (its message shown once a run), and a
// missing memo file is not made (one message names it). No paths: none.
void ViewTable(const std::vector<std::string>& paths, const std::string& shownPath);
// The path messages give the file at path (a table, or its memo file): the
// user's own for a viewed table, else path as it is.
std::string ShownTablePath(const std::string& path);

// A file of a kind the program does not read is refused with a message
// that says what it is ("Niet te openen (geen dBASE tabel): path").
bool OpenTable(Table& table, const std::string& path);
// Whether the last OpenTable refused its file for its kind (message shown).
bool TableKindRefused();
// Closes the memo file and the table file and empties the record.
void CloseTable(Table& table);

// Creates an empty table (no fields, 34 bytes) at path with extension ".DBF".
// Asks before replacing an existing file. False when not created.
bool CreateTable(Table& table, const std::string& path);
// Adds a field to a table without records (after CreateTable) and writes the
// new structure. def is cleaned in place (unique name, valid type, width and
// decimals). False after the 75th field or a failed write.
bool AddField(Table& table, FieldDef& def);
// Turns name into a valid field name (A-Z, 0-9, _; letter first; at most 10)
// that no field of table has yet.
void MakeFieldNameUnique(const Table& table, std::string& name);
// Upper-cases the type (unknown types become 'C') and brings width and
// decimals into the range of the type.
void NormaliseFieldDef(FieldDef& def);
// Recomputes offsets and lengths and writes header, descriptors, 0x0D 0x1A.
// False at the first write that does not complete.
bool WriteStructure(Table& table);

// The number of the first field called name (cut to 10, upper-cased a-z,
// trailing blanks dropped; compared with the first 10 characters of each
// field's name, upper-cased a-z); 0 when there is none.
int FindField(const Table& table, const std::string& name);
// The name of field n: "*" for 0, empty above fieldCount.
std::string FieldName(const Table& table, int n);

// Brings record currentRecord into the buffer (blanks for 0). In multi-user
// mode a number above the count re-reads the count first. False (message
// "Kaart n van path bestaat niet.") for a missing record, or on a read failure.
bool LoadCurrentRecord(Table& table);
// How many records ExpectRecords takes at once for table: as many as fit
// a fixed amount of memory, whatever the number of records (at least 1).
int ExpectedRecordRoom(const Table& table);
// Tells that LoadCurrentRecord will be asked for the records numbers[0 ..
// count) next, in this order (count at most ExpectedRecordRoom; 0 forgets
// the records expected before). They are read now, in file order with few
// large reads, and handed out as they are asked for, so that a walk in the
// order of an index costs no read per card. Reading them shows nothing: a
// record that cannot be read completely now (past the end, a read failure)
// is read when it is asked for, as without this call, with its message at
// that moment. Nothing is read in multi-user mode, where every record comes
// from the file when it is needed (another station may have changed it).
void ExpectRecords(Table& table, const int32_t* numbers, int count);
// A walk that will expect its records batch after batch, each of `batch`
// records but the last (ExpectRecords), can say them all beforehand, so
// that however large the table is, it is read once for the whole walk
// rather than once a batch: PlanRecords appends numbers[0 .. count) to the
// walk's order (the first call begins it; false when there is no plan to
// go on with: the table is too small to gain by it, or it failed),
// ReadPlannedRecords then reads
// the table once and keeps the records in a scratch file
// (host/temp_file.h), batch by batch; each batch then expected in that
// order comes from there. False (the plan forgotten) when the walk is too
// short to gain by it, or the scratch space does not take it: the batches
// are then read as without a plan. Reading shows nothing, as ExpectRecords;
// a batch expected out of the order planned forgets the plan, and so do
// ExpectRecords with count 0, ForgetRecord and multi-user mode.
bool PlanRecords(Table& table, int batch, const int32_t* numbers, int count);
bool ReadPlannedRecords(Table& table);
// Reads the stored bytes of records first .. first + count - 1 at once into
// bytes, for a pass over the whole table that cuts what it needs from
// them: the number of records read whole (fewer at the end of the file; 0
// on a read failure, or for a table whose fields are not all stored as
// text). Shows nothing and leaves the record buffer as it was: records not
// read whole are to be read the usual way, with their messages.
int32_t ReadStoredRecords(Table& table, int32_t first, int32_t count, std::string& bytes);
// The text of field n of record currentRecord (field 0: the deletion flag);
// empty on failure ("Veldnummer n van path buiten bereik." when n is too big).
std::string ReadField(Table& table, int n);

// The stored text of a field: the width bytes at offset of a record buffer,
// untrimmed, bytes outside the buffer reading as blanks; type 'L' gives
// "Ja " (stored Y, J or T), "Nee" (N or F) or three blanks. It is the bytes
// the buffer holds for the field followed by `blanks` blanks, so that it can
// be taken without a new text.
struct StoredFieldText {
  std::string_view held;
  std::size_t blanks = 0;
};
inline StoredFieldText FieldTextIn(const std::string& buffer, char type, int offset, int width) {
  if (width < 0) width = 0;
  std::string_view held;
  if (offset >= 0 && std::size_t(offset) < buffer.size()) {
    const std::size_t room = buffer.size() - std::size_t(offset);
    held = std::string_view(buffer.data() + offset, std::size_t(width) < room ? width : room);
  }
  if (type == 'L') {
    const char first = held.empty() ? ' ' : held[0];
    if (first == 'Y' || first == 'J' || first == 'T') return {"Ja ", 0};
    if (first == 'N' || first == 'F') return {"Nee", 0};
    return {"   ", 0};
  }
  return {held, std::size_t(width) - held.size()};
}
// The same as a text of its own.
std::string GetFieldText(const std::string& buffer, char type, int offset, int width);
// Writes text into the width bytes at offset (cut or padded with blanks);
// for type 'L' a text beginning with "J" is stored as "Y". Bytes outside the
// buffer are not written.
void PutFieldText(const std::string& text, std::string& buffer, char type, int offset, int width);

// Fills the record buffer with blanks and forgets the memo read last (its
// number and its length), so that a card shown afterwards reads its own memo
// from the file again.
void BlankRecord(Table& table);
// Marks the buffer as holding no record and forgets the memo read last (and
// the records read ahead or expected), so that all are read from the files
// again.
void ForgetRecord(Table& table);

// Shows "Kaart n van path bestaat niet." (kind 1) or
// "Veldnummer n van path buiten bereik." (kind 2) through the error report.
void ReportTableError(int kind, int32_t number, const Table& table);
