#include "cards/index_key.h"

#include <algorithm>

#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/list_lines.h"
#include "cards/table_slots.h"
#include "index/index_build.h"
#include "layout/list_columns.h"
#include "table/table.h"

namespace {

constexpr int kKeyLength = 30;

Table* keyTable = nullptr;
int keyField = 0;
int keySlot = 0;
const ListLayout* keyList = nullptr;

// The key of a field of the main table whose text is its stored bytes (C,
// L, N and D fields of a table that stores every field as text): cut from
// the record buffer without making its display text. False for any other
// key, which goes the general way. The result is the general way's:
// keyValid is false only for a record loaded with the deletion mark, and a
// record that could not be loaded leaves its key to what the buffer holds.
// The field of such a key; nullptr for a key that goes the general way.
const FieldDef* StoredKeyField() {
  Table& table = *keyTable;
  if (keyField == 0 || keySlot != kMainSlot || tableSlots[kMainSlot].slotTable != &table ||
      tableSlots[kMainSlot].slotRecordBuffer != &table.recordBuffer || !table.stored.empty() ||
      keyField > table.fieldCount || static_cast<size_t>(keyField) >= table.fields.size())
    return nullptr;
  const FieldDef& def = table.fields[static_cast<size_t>(keyField)];
  if (def.type != 'C' && def.type != 'L' && def.type != 'N' && def.type != 'D') return nullptr;
  return &def;
}

// Where the key of field lies in a record, and how it is cut from there.
RecordKeyCut CutOf(const FieldDef& field) {
  RecordKeyCut cut;
  cut.offset = field.offset;
  cut.width = static_cast<int>(std::min<size_t>(field.width, FieldText::kCapacity));
  cut.logical = field.type == 'L';
  cut.keyLength = kKeyLength;
  return cut;
}

bool StoredFieldKey(std::string& text) {
  const FieldDef* field = StoredKeyField();
  if (field == nullptr) return false;
  Table& table = *keyTable;
  const bool loaded = table.bufferedRecord == currentRecord || LoadCurrentRecord(table);
  const std::string& record = table.recordBuffer;
  keyValid = !loaded || record.empty() || record[0] != '*';
  char key[kMaxKeyLength];
  const int length =
      CutFieldKey(CutOf(*field), record.data(), static_cast<int>(record.size()), key);
  text.assign(key, static_cast<size_t>(length));
  return true;
}

// The same key as cut by the build from the stored records.
bool DescribeStoredKey(Table** table, RecordKeyCut* cut) {
  if (keyTable == nullptr) return false;
  const FieldDef* def = StoredKeyField();
  if (def == nullptr) return false;
  // As after the keys read one by one: no formula result is left over.
  ClearFormulaResults();
  *table = keyTable;
  *cut = CutOf(*def);
  return true;
}

}  // namespace

void SetIndexKeySource(Table& table, int field, int slot, const ListLayout& list) {
  keyTable = &table;
  keyField = field;
  keySlot = slot;
  keyList = &list;
  InstallKeySource([](int32_t& record, std::string& key) { IndexKeyOfCard(record, key); },
                   [] { return keyTable != nullptr ? keyTable->recordCount : 0; }, true,
                   DescribeStoredKey);
}

void ResetIndexKeySource() {
  keyTable = nullptr;
  keyField = 0;
  keySlot = 0;
  keyList = nullptr;
}

void IndexKeyOfCard(int32_t record, std::string& text) {
  ClearFormulaResults();
  text.clear();
  if (keyTable == nullptr || record > keyTable->recordCount) return;
  // The table's field texts are those of its current record: this one,
  // for as long as the key is read.
  const int32_t current = currentRecord;
  currentRecord = record;
  if (StoredFieldKey(text)) {
    currentRecord = current;
    return;
  }
  // Deleted records are not indexed.
  keyValid = ReadField(*keyTable, 0) != "*";

  FieldText key;
  if (keyField != 0) {
    key = SlotFieldText(keySlot, keyField);
    key.TrimRight();
  } else if (keyList != nullptr) {
    key = ListLineText(*keyList, kKeyLength);
  }
  if (key.size() > kKeyLength) key.resize(kKeyLength);
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 32);
  }
  // An empty key would end the build: it becomes one blank.
  if (key.empty()) key.push_back(' ');
  text.assign(key.view());
  currentRecord = current;
}
