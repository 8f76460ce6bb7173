#include "cards/index_key.h"

#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/list_lines.h"
#include "index/index_build.h"
#include "layout/list_columns.h"
#include "table/table.h"

namespace {

constexpr int kKeyLength = 30;

Table* keyTable = nullptr;
int keyField = 0;
int keySlot = 0;
const ListLayout* keyList = nullptr;

}  // namespace

void SetIndexKeySource(Table& table, int field, int slot, const ListLayout& list) {
  keyTable = &table;
  keyField = field;
  keySlot = slot;
  keyList = &list;
  InstallKeySource([](int32_t& record, std::string& key) { IndexKeyOfCard(record, key); },
                   [] { return keyTable != nullptr ? keyTable->recordCount : 0; });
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
