#pragma once
// The card file KLANT of the flow tests: five customers (the fourth deleted),
// a card of three background rows, a list of two columns with a mark column,
// and up to three indexes (NAAM, PLAATS, GEBDAT).
//
//   record  NAAM       PLAATS     GEBDAT    BEDRAG
//   1       Jansen     Utrecht    19700101   12.50
//   2       de Vries   Amsterdam  19901024  100.00
//   3       Bakker     Zwolle     19811224    7.00
//   4       Visser     Delft      19990505    1.00   (deleted: in no index)
//   5       Mulder     Breda      19900101    3.00

#include <string>
#include <vector>

#include "support/card_file.h"

struct KlantOptions {
  int indexes = 1;                     // 1..3 of NAAM, PLAATS, GEBDAT
  int backgroundRows = 3;              // card rows (items on rows 3 and 4)
  std::vector<std::string> related{};  // section-27 lines
  std::vector<std::string> extra{};    // lines at the end
};

inline const std::vector<TestField>& KlantFields() {
  static const std::vector<TestField> fields = {
      {"NAAM", 'C', 20}, {"PLAATS", 'C', 15}, {"GEBDAT", 'D', 8}, {"BEDRAG", 'N', 8, 2}};
  return fields;
}

inline std::vector<TestRecord> KlantRecords() {
  return {
      {{"Jansen", "Utrecht", "19700101", "12.50"}},
      {{"de Vries", "Amsterdam", "19901024", "100.00"}},
      {{"Bakker", "Zwolle", "19811224", "7.00"}},
      {{"Visser", "Delft", "19990505", "1.00"}, true},
      {{"Mulder", "Breda", "19900101", "3.00"}},
  };
}

inline std::vector<std::string> KlantDef(const KlantOptions& options) {
  std::vector<std::string> lines = {"@1", "2.10", "@11"};
  const char* indexLines[] = {"1,J,N", "2,J,N", "3,J,N"};
  for (int i = 0; i < options.indexes; ++i) lines.push_back(indexLines[i]);
  if (!options.related.empty()) {
    lines.push_back("@27");
    lines.insert(lines.end(), options.related.begin(), options.related.end());
  }
  lines.insert(lines.end(), {"@59", std::to_string(options.backgroundRows) + ",2", "@60"});
  for (int r = 1; r <= options.backgroundRows; ++r) {
    lines.push_back(r == 1 ? "Naam:" : r == 2 ? "Plaats:" : "");
  }
  lines.insert(lines.end(), {"@61", "%1", "NAAM      ,10,3,0", "%1", "PLAATS    ,10,4,0", "@62",
                             "2,1", "@63", "%1", "NAAM      ,0", "%1", "PLAATS    ,0"});
  lines.insert(lines.end(), options.extra.begin(), options.extra.end());
  return lines;
}

class KlantTest : public CardFileTest {
 protected:
  // Writes KLANT.DBF and KLANT.DEF into directory (relative to C:\, "" or ending in "/").
  void WriteKlant(const KlantOptions& options = KlantOptions(), const std::string& directory = "") {
    WriteFile(directory + "KLANT.DBF", DbfBytes(KlantFields(), KlantRecords()));
    WriteLines(directory + "KLANT.DEF", KlantDef(options));
  }
  // The row as shown at the n-th key read (from 1; negative counts from the last).
  std::string RowAtRead(int n, int row) const {
    std::vector<std::string> screens = ScreensAtKeyReads();
    int index = n > 0 ? n - 1 : static_cast<int>(screens.size()) + n;
    if (index < 0 || index >= static_cast<int>(screens.size())) return "<no such read>";
    size_t start = 0;
    for (int r = 1; r < row; ++r) start = screens[index].find('\n', start) + 1;
    std::string text = screens[index].substr(start, 80);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};
