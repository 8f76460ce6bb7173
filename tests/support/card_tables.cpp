#include "support/card_tables.h"

#include <stdexcept>

#include "../../tools/dbf_writer.h"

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
  std::vector<dbf_writer::Field> written;
  for (const CardTableField& f : fields) written.push_back({f.name, f.type, f.width, f.decimals});
  dbf_writer::Header header;
  header.version = withMemo ? 0x83 : 0x03;
  std::vector<std::string> rows;
  for (const std::vector<std::string>& values : records) {
    std::string flag = values.empty() ? " " : values[0].substr(0, 1);
    std::vector<std::string> texts;
    if (!values.empty()) texts.assign(values.begin() + 1, values.end());
    rows.push_back(flag + dbf_writer::Record(written, texts).substr(1));
  }
  return dbf_writer::Table(header, written, rows);
}

std::string DbtBytes(const std::vector<std::string>& memos, std::vector<int>& blocks) {
  std::vector<uint32_t> first;
  std::string bytes = dbf_writer::Dbase3Memo(memos, first);
  blocks.assign(first.begin(), first.end());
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
