#pragma once
// A deterministic sample card file of any size, written straight to host
// files (by the one table writer, tools/dbf_writer.h, not the program's own
// table code): a dBASE III table
// with the fields
//
//   NR N(8,0)  NAAM C(30)  PLAATS C(20)  GEBDAT D  LID L  BEDRAG N(10,2)
//   [NOTITIE M]  (with memos)
//
// and, with memos, its .DBT beside it. Record k always holds the same values
// for the same k, so benches and tests on different machines see the same
// data. Every third record has no memo; the others have memos of 20 to 1500
// characters (one to three blocks). Every 97th record is deleted.
//
// Used by tools/make_table.cpp (tool_make_table OUT.DBF N [--memo]) and by
// the benches, which include it directly.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbf_writer.h"

namespace sample_table {

struct FieldSpec {
  const char* name;
  char type;
  int width;
  int decimals;
};

inline std::vector<FieldSpec> Fields(bool withMemo) {
  std::vector<FieldSpec> fields = {
      {"NR", 'N', 8, 0},     {"NAAM", 'C', 30, 0}, {"PLAATS", 'C', 20, 0},
      {"GEBDAT", 'D', 8, 0}, {"LID", 'L', 1, 0},   {"BEDRAG", 'N', 10, 2},
  };
  if (withMemo) fields.push_back({"NOTITIE", 'M', 10, 0});
  return fields;
}

// A small linear congruential generator seeded by the record number.
class Numbers {
 public:
  explicit Numbers(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
  uint32_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint32_t state_;
};

inline const char* const kSurnames[] = {
    "JANSEN",   "DE VRIES", "BAKKER", "VISSER", "SMIT",     "MEIJER",      "DE BOER", "MULDER",
    "DE GROOT", "BOS",      "VOS",    "PETERS", "HENDRIKS", "VAN LEEUWEN", "DEKKER",  "BROUWER"};
inline const char* const kFirstNames[] = {"ANNA", "JAN",  "PIET", "KLAAS", "MARIA", "SANNE",
                                          "DAAN", "EMMA", "LUUK", "NOA",   "SEM",   "TESS"};
inline const char* const kPlaces[] = {"AMSTERDAM", "ROTTERDAM", "UTRECHT", "GRONINGEN", "ZWOLLE",
                                      "LEIDEN",    "DELFT",     "TILBURG", "BREDA",     "ASSEN"};
inline const char* const kWords[] = {"kaart",    "bezoek",      "afspraak", "brief",
                                     "telefoon", "notitie",     "adres",    "gewijzigd",
                                     "betaald",  "herinnering", "lid",      "sinds"};

template <size_t N>
const char* Pick(const char* const (&list)[N], Numbers& numbers) {
  return list[numbers.Below(N)];
}

inline void PutField(std::string& record, size_t& at, const std::string& text, int width,
                     bool right) {
  std::string cell = text.substr(0, size_t(width));
  std::string pad(size_t(width) - cell.size(), ' ');
  record.replace(at, size_t(width), right ? pad + cell : cell + pad);
  at += size_t(width);
}

// The memo text of record k (without its end marks); empty for no memo.
inline std::string MemoText(uint32_t k) {
  if (k % 3 == 0) return std::string();
  Numbers numbers(k ^ 0x5bd1e995u);
  size_t length = 20 + numbers.Below(1481);
  std::string text;
  while (text.size() < length) {
    text += Pick(kWords, numbers);
    text += ' ';
  }
  text.resize(length);
  return text;
}

// The record bytes of record k (1-based) with memoBlock in its memo field
// (0 = blank).
inline std::string Record(uint32_t k, bool withMemo, uint32_t memoBlock) {
  Numbers numbers(k);
  std::string record(1, k % 97 == 0 ? '*' : ' ');
  for (const FieldSpec& f : Fields(withMemo)) record.append(size_t(f.width), ' ');
  size_t at = 1;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%u", k);
  PutField(record, at, buffer, 8, true);
  PutField(record, at, std::string(Pick(kSurnames, numbers)) + ", " + Pick(kFirstNames, numbers),
           30, false);
  PutField(record, at, Pick(kPlaces, numbers), 20, false);
  if (numbers.Below(10) == 0) {
    PutField(record, at, "", 8, false);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04u%02u%02u", 1920 + numbers.Below(85),
                  1 + numbers.Below(12), 1 + numbers.Below(28));
    PutField(record, at, buffer, 8, false);
  }
  const char* logical[] = {"T", "F", "Y", "N", " "};
  PutField(record, at, logical[numbers.Below(5)], 1, false);
  uint32_t cents = numbers.Below(10000000);
  std::snprintf(buffer, sizeof buffer, "%s%u.%02u", numbers.Below(8) == 0 ? "-" : "", cents / 100,
                cents % 100);
  PutField(record, at, buffer, 10, true);
  if (withMemo) {
    std::string number = memoBlock == 0 ? std::string() : std::to_string(memoBlock);
    PutField(record, at, number, 10, true);
  }
  return record;
}

// The header, descriptors and terminator for count records.
inline std::string Structure(uint32_t count, bool withMemo) {
  std::vector<dbf_writer::Field> fields;
  for (const FieldSpec& f : Fields(withMemo))
    fields.push_back({f.name, f.type, f.width, f.decimals});
  dbf_writer::Header header;
  header.version = withMemo ? 0x83 : 0x03;
  header.year = 90;
  header.month = 10;
  header.day = 24;
  return dbf_writer::Structure(header, fields, count);
}

// The memo file beside a table: its extension (or, without one, its name)
// followed by .DBT, in the case of the table's name.
inline std::string MemoPathOf(const std::string& path) {
  size_t dot = path.find_last_of("./");
  bool hasExtension = dot != std::string::npos && path[dot] == '.';
  std::string base = hasExtension ? path.substr(0, dot) : path;
  bool lower =
      hasExtension && dot + 1 < path.size() && path[dot + 1] >= 'a' && path[dot + 1] <= 'z';
  return base + (lower ? ".dbt" : ".DBT");
}

// Writes path (the .DBF) with count records and, withMemo, the .DBT beside it
// (same name, extension .DBT). Returns false when a file cannot be written.
inline bool Write(const std::string& path, uint32_t count, bool withMemo) {
  FILE* table = std::fopen(path.c_str(), "wb");
  if (table == nullptr) return false;
  FILE* memo = nullptr;
  if (withMemo) {
    std::string memoPath = MemoPathOf(path);
    memo = std::fopen(memoPath.c_str(), "wb");
    if (memo == nullptr) {
      std::fclose(table);
      return false;
    }
  }
  std::string structure = Structure(count, withMemo);
  bool ok = std::fwrite(structure.data(), 1, structure.size(), table) == structure.size();
  uint32_t nextBlock = 1;
  std::string memoBytes = dbf_writer::Dbase3MemoHeader(0);  // its count is set at the end
  if (withMemo) ok = ok && std::fwrite(memoBytes.data(), 1, 512, memo) == 512;
  for (uint32_t k = 1; ok && k <= count; ++k) {
    uint32_t block = 0;
    if (withMemo) {
      std::string text = MemoText(k);
      if (!text.empty()) {
        block = nextBlock;
        text = dbf_writer::Dbase3MemoBlocks(text, "\x1A\x1A");
        ok = std::fwrite(text.data(), 1, text.size(), memo) == text.size();
        nextBlock += uint32_t(text.size() / 512);
      }
    }
    std::string record = Record(k, withMemo, block);
    ok = ok && std::fwrite(record.data(), 1, record.size(), table) == record.size();
  }
  ok = ok && std::fputc(0x1A, table) != EOF;
  if (withMemo) {
    dbf_writer::PutLittle(memoBytes, 0, nextBlock, 4);
    ok = ok && std::fseek(memo, 0, SEEK_SET) == 0 && std::fwrite(memoBytes.data(), 1, 4, memo) == 4;
    ok = (std::fclose(memo) == 0) && ok;
  }
  ok = (std::fclose(table) == 0) && ok;
  return ok;
}

}  // namespace sample_table
