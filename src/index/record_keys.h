#pragma once
// Keys cut from a record's stored bytes alone, without the session: the
// key of a plain field of a table that stores every field as text. Such a
// key can be worked out on any thread, from a block of records read at
// once.

#include <cstdint>
#include <string>

// Where a key lies in a record and how it is made from the bytes there.
struct RecordKeyCut {
  int offset = 0;        // of the field in the record (the deletion mark at 0)
  int width = 0;         // bytes of the field looked at
  bool logical = false;  // shown as "Ja ", "Nee" or three blanks by its first byte
  int keyLength = 30;    // the index's key length
};

// Records first .. first + count - 1 as stored, back to back.
struct RecordBlock {
  int32_t first = 1;
  int32_t count = 0;
  int recordLength = 1;
  std::string bytes;
};

// The key of the record at record (recordLength bytes) written to out (room
// for 30 bytes): the field's text with trailing blanks and control bytes
// dropped, cut to 30 and to the key length, a to z upper-cased, one blank
// when it would be empty. Its length, whether or not the record is marked
// deleted.
int CutFieldKey(const RecordKeyCut& cut, const char* record, int recordLength, char* out);
// The same, but -1 for a record marked deleted (which is not indexed).
int CutRecordKey(const RecordKeyCut& cut, const char* record, int recordLength, char* out);
