// Cutting a key from a record's stored bytes.
#include "index/record_keys.h"

#include <algorithm>
#include <cstring>

#include "index/index_format.h"

int CutFieldKey(const RecordKeyCut& cut, const char* record, int recordLength, char* out) {
  const char* text = "";
  int length = 0;
  if (cut.logical) {
    const char first = cut.offset >= 0 && cut.offset < recordLength ? record[cut.offset] : ' ';
    text = (first == 'Y' || first == 'J' || first == 'T') ? "Ja "
           : (first == 'N' || first == 'F')               ? "Nee"
                                                          : "   ";
    length = std::clamp(cut.width, 0, 3);
  } else if (cut.offset >= 0 && cut.offset < recordLength) {
    text = record + cut.offset;
    length = std::clamp(cut.width, 0, recordLength - cut.offset);
  }
  while (length > 0 && static_cast<uint8_t>(text[length - 1]) < 33) --length;
  length = std::min({length, kMaxKeyLength, std::max(cut.keyLength, 1)});
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  if (length == 0) out[length++] = ' ';
  return length;
}

int CutRecordKey(const RecordKeyCut& cut, const char* record, int recordLength, char* out) {
  if (recordLength >= 1 && record[0] == '*') return -1;
  return CutFieldKey(cut, record, recordLength, out);
}
