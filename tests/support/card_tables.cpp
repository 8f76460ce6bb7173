#include "support/card_tables.h"

#include <stdexcept>

void MakeMemoryTable(Table& table, const std::vector<CardTableField>& fields) {
  table = Table{};
  FieldDef flag;
  flag.name = "*";
  flag.type = 'C';
  flag.offset = 0;
  flag.width = 1;
  table.fields.push_back(flag);
  int offset = 1;
  for (const CardTableField& f : fields) {
    FieldDef def;
    def.name = f.name;
    def.type = f.type;
    def.offset = static_cast<uint16_t>(offset);
    def.width = static_cast<uint8_t>(f.width);
    def.decimals = static_cast<uint8_t>(f.decimals);
    table.fields.push_back(def);
    offset += f.width;
  }
  table.fieldCount = static_cast<uint8_t>(fields.size());
  table.recordLength = static_cast<uint16_t>(offset);
  table.recordBuffer.assign(offset, ' ');
  table.recordCount = 1;
  table.bufferedRecord = 1;
  currentRecord = 1;
}

void PutTestField(Table& table, const std::string& name, const std::string& text) {
  for (const FieldDef& def : table.fields) {
    if (def.name != name) continue;
    std::string value = text.substr(0, def.width);
    value.resize(def.width, ' ');
    table.recordBuffer.replace(def.offset, def.width, value);
    return;
  }
  throw std::invalid_argument("no field " + name);
}

std::string DbfBytes(const std::vector<CardTableField>& fields,
                     const std::vector<std::vector<std::string>>& records, bool withMemo) {
  int recordLength = 1;
  for (const CardTableField& f : fields) recordLength += f.width;
  int headerLength = 32 * static_cast<int>(fields.size() + 1) + 1;
  std::string bytes(32, '\0');
  bytes[0] = static_cast<char>(withMemo ? 0x83 : 0x03);
  uint32_t count = static_cast<uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>(count >> (8 * i));
  bytes[8] = static_cast<char>(headerLength & 0xFF);
  bytes[9] = static_cast<char>(headerLength >> 8);
  bytes[10] = static_cast<char>(recordLength & 0xFF);
  bytes[11] = static_cast<char>(recordLength >> 8);
  for (const CardTableField& f : fields) {
    std::string descriptor(32, '\0');
    descriptor.replace(0, f.name.size(), f.name);
    descriptor[11] = f.type;
    descriptor[16] = static_cast<char>(f.width);
    descriptor[17] = static_cast<char>(f.decimals);
    bytes += descriptor;
  }
  bytes += '\x0D';
  for (const std::vector<std::string>& values : records) {
    std::string record = values.empty() ? " " : values[0].substr(0, 1);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      std::string value = i + 1 < values.size() ? values[i + 1] : std::string();
      value.resize(fields[i].width, ' ');
      record += value;
    }
    bytes += record;
  }
  bytes += '\x1A';
  return bytes;
}

std::string DbtBytes(const std::vector<std::string>& memos, std::vector<int>& blocks) {
  std::string bytes(512, '\0');
  blocks.clear();
  for (const std::string& memo : memos) {
    blocks.push_back(static_cast<int>(bytes.size() / 512));
    std::string text = memo + '\x1A';
    text.resize((text.size() + 511) / 512 * 512, '\0');
    bytes += text;
  }
  uint32_t next = static_cast<uint32_t>(bytes.size() / 512);
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(next >> (8 * i));
  return bytes;
}

MemoTableFiles MemoTableBytes(const std::vector<std::string>& memos, int nameWidth) {
  MemoTableFiles files;
  std::vector<int> blocks;
  files.dbt = DbtBytes(memos, blocks);
  std::vector<std::vector<std::string>> records;
  for (int block : blocks) records.push_back({" ", "Jansen", std::to_string(block)});
  records.push_back({" ", "Zonder", ""});
  files.dbf = DbfBytes({{"NAAM", 'C', nameWidth}, {"NOTITIE", 'M', 10}}, records, true);
  return files;
}
