// The made configuration. The card, 80 columns wide with a double frame:
//
//   ╔════════════════════════════ KLANT ═══════════════════════════╗
//   ║  NAAM      : value (16..39)        PLAATS    : value (54..78) ║
//   ║  ADRES     : a wide value, or a memo over several rows (16..78)║
//   ╚══════════════════════════════════════════════════════════════╝
//
// A field whose value is at most 24 columns wide takes a half row (the
// left half first), a wider one and a memo a whole row. Memos get three
// rows, or one when the card would not fit on the screen otherwise. When
// two columns take too many rows, the fields follow each other on a row as
// long as it has room, their labels as wide as the longest name; fields
// that still do not fit are left off and named in the file's first line.

#include "config/config_maker.h"

#include <algorithm>

#include "table/table.h"

namespace {

constexpr int kHalfWidth = 24;     // widest value of a half row
constexpr int kWideWidth = 63;     // widest value of a whole row (columns 16-78)
constexpr int kLabel = 4;          // screen column of a left label
constexpr int kLastColumn = 78;    // the last value column, a blank before the frame
constexpr int kLeftValue = 16;     // screen column of a left or whole-row value
constexpr int kRightLabel = 42;    // screen column of a right label
constexpr int kRightValue = 54;    // screen column of a right value
constexpr int kMaxCardLines = 18;  // background lines, so that a few list rows remain
constexpr int kMemoLines = 3;      // rows of a memo when the card has room
constexpr int kListWidth = 80;     // a list line, its two mark columns included
constexpr int kMaxIndexes = 4;     // the search index and a few more
constexpr int kMemoBuffer = 8192;  // bytes of a memo read for the card

const char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC',
           kDouble = '\xCD', kSide = '\xBA';

// The columns a field's value takes on the card.
int CardWidth(const FieldDef& field) {
  switch (field.type) {
    case 'D':
      return 8;
    case 'L':
      return 3;
    case 'N':
      return std::min<int>(field.width, 14);
    case 'M':
      return kWideWidth;
    default:
      return field.width;
  }
}

// The columns a field takes in the list (memos are left out of it).
int ListWidth(const FieldDef& field) {
  switch (field.type) {
    case 'L':
      return 3;
    case 'N':
      return std::min<int>(field.width, 14);
    default:
      return std::min<int>(field.width, kListWidth - 2);
  }
}

std::string Padded(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}

// "NAAM      ," as the layout lines name a field.
std::string FieldItem(const FieldDef& field) { return Padded(field.name, 10) + ","; }

struct CardItem {
  int field;        // field number
  int labelColumn;  // screen column of the label, the name padded to labelWidth and ":"
  int labelWidth;
  int column;  // screen column of the value
  int row;     // row of the card, 1 = the first row below the top frame
  int width;   // screen width, when it must be set
  int lines;   // rows of a memo
};

class Maker {
 public:
  Maker(const Table& table, const std::string& title, const std::string& printFile)
      : table_(table), title_(title), printFile_(printFile) {
    for (int i = 1; i <= table.fieldCount; ++i) {
      // A field the layout lines cannot name (a name in lower case, a
      // second field of the same name) is left out.
      if (FindField(table, table.fields[i].name) == i)
        fields_.push_back(i);
      else
        leftOff_.push_back(table.fields[i].name);
    }
  }

  std::vector<std::string> Make() {
    PlaceCard();
    Comment("Versie van het configuratiebestand");
    Add("@1");
    Add("2.10");
    Indexes();
    Settings();
    Printer();
    Card();
    List();
    OutputLayouts();
    std::string head = "Configuratie van " + title_ + ", gemaakt door Nolk.";
    if (!leftOff_.empty()) {
      head += " Niet op de kaart:";
      for (const std::string& name : leftOff_) head += " " + name;
    }
    lines_.insert(lines_.begin(), head);
    return lines_;
  }

 private:
  const FieldDef& Field(int n) const { return table_.fields[n]; }
  void Add(const std::string& line) { lines_.push_back(line); }
  void Comment(const std::string& text) { Add("@ " + text); }

  void Indexes() {
    std::vector<int> indexes;
    auto firstChar =
        std::find_if(fields_.begin(), fields_.end(), [&](int n) { return Field(n).type == 'C'; });
    if (firstChar == fields_.end()) {
      if (!fields_.empty()) indexes.push_back(fields_.front());
    } else {
      indexes.push_back(*firstChar);
      for (auto it = firstChar + 1; it != fields_.end() && indexes.size() < kMaxIndexes; ++it) {
        if (Field(*it).type == 'C' || Field(*it).type == 'D') indexes.push_back(*it);
      }
    }
    Comment("Indexen: veldnummer,J,N; de eerste is de volgorde bij het zoeken");
    Add("@11");
    for (int n : indexes) Add(std::to_string(n) + ",J,N");
  }

  void Settings() {
    bool memo =
        std::any_of(fields_.begin(), fields_.end(), [&](int n) { return Field(n).type == 'M'; });
    if (!memo) return;
    Comment("Instellingen: %53 de grootte van de memobuffer");
    Add("@31");
    Add("%53");
    Add(std::to_string(kMemoBuffer));
  }

  void Printer() {
    Comment("Printer 1: %11 naam, %12 apparaat of bestand, %16 regels per pagina");
    Add("@41");
    Add("%11");
    Add(("Naar bestand " + printFile_).substr(0, 25));
    Add("%12");
    Add(printFile_);
    Add("%16");
    Add("0");
  }

  // Places every field on two columns, memos with lines rows. True when
  // the card fits.
  bool Place(int lines) {
    items_.clear();
    int row = 1;
    bool rightFree = false;  // the current row has its left half taken
    for (int n : fields_) {
      const FieldDef& field = Field(n);
      int width = CardWidth(field);
      if (field.type != 'M' && width <= kHalfWidth) {
        if (rightFree) {
          items_.push_back({n, kRightLabel, 10, kRightValue, row, 0, 0});
          ++row;
          rightFree = false;
        } else {
          items_.push_back({n, kLabel, 10, kLeftValue, row, 0, 0});
          rightFree = true;
        }
        continue;
      }
      if (rightFree) ++row;
      rightFree = false;
      PlaceWhole(n, 10, lines, row);
    }
    rows_ = rightFree ? row : row - 1;
    return rows_ + 2 <= kMaxCardLines;
  }

  // Places every field in turn on a row as long as it has room, each label
  // as wide as the longest name: more fields a row than on two columns.
  bool PlacePacked(int lines) {
    items_.clear();
    int labelWidth = 1;
    for (int n : fields_) labelWidth = std::max<int>(labelWidth, Field(n).name.size());
    int row = 1;
    int column = kLabel;  // where the next label may go on this row
    for (int n : fields_) {
      const FieldDef& field = Field(n);
      int cell = labelWidth + 2 + CardWidth(field);
      if (field.type != 'M' && cell <= kLastColumn - kLabel + 1) {
        if (column + cell - 1 > kLastColumn) {
          ++row;
          column = kLabel;
        }
        items_.push_back({n, column, labelWidth, column + labelWidth + 2, row, 0, 0});
        column += cell + 2;
        continue;
      }
      if (column != kLabel) ++row;
      column = kLabel;
      PlaceWhole(n, labelWidth, lines, row);
    }
    rows_ = column == kLabel ? row - 1 : row;
    return rows_ + 2 <= kMaxCardLines;
  }

  // A memo or a wide field on rows of its own, from row on.
  void PlaceWhole(int n, int labelWidth, int lines, int& row) {
    const FieldDef& field = Field(n);
    int column = kLabel + labelWidth + 2;
    int room = kLastColumn - column + 1;
    int width = field.type == 'M' || CardWidth(field) > room ? room : 0;
    items_.push_back({n, kLabel, labelWidth, column, row, width, field.type == 'M' ? lines : 0});
    row += field.type == 'M' ? lines : 1;
  }

  void PlaceCard() {
    if (Place(kMemoLines) || Place(1) || PlacePacked(kMemoLines) || PlacePacked(1)) return;
    // Too many fields: the ones beyond the last row are left off.
    std::vector<CardItem> kept;
    for (const CardItem& item : items_) {
      if (item.row + std::max(item.lines, 1) - 1 <= kMaxCardLines - 2)
        kept.push_back(item);
      else
        leftOff_.push_back(Field(item.field).name);
    }
    items_ = kept;
    rows_ = kMaxCardLines - 2;
  }

  void Card() {
    if (items_.empty()) return;
    std::vector<std::string> background(rows_ + 2);
    std::string title = " " + title_.substr(0, 70) + " ";
    size_t left = (78 - title.size()) / 2;
    background.front() = std::string(1, kTopLeft) + std::string(left, kDouble) + title +
                         std::string(78 - left - title.size(), kDouble) + kTopRight;
    background.back() = kBottomLeft + std::string(78, kDouble) + kBottomRight;
    for (int r = 1; r <= rows_; ++r) background[r] = kSide + std::string(78, ' ') + kSide;
    for (const CardItem& item : items_) {
      std::string label = Padded(Field(item.field).name, item.labelWidth) + ":";
      background[item.row].replace(item.labelColumn - 1, label.size(), label);
    }
    Comment("Kaart: aantal regels van de achtergrond,aantal velden");
    Add("@59");
    Add(std::to_string(background.size()) + "," + std::to_string(items_.size()));
    Comment("Achtergrond van de kaart, regel voor regel");
    Add("@60");
    for (const std::string& line : background) Add(line);
    Comment("Velden op de kaart: %1 naam,kolom,regel,0; %13 breedte; %14 regels van een memo");
    Add("@61");
    for (const CardItem& item : items_) {
      Add("%1");
      Add(FieldItem(Field(item.field)) + std::to_string(item.column) + "," +
          std::to_string(item.row + 3) + ",0");
      if (item.width != 0) {
        Add("%13");
        Add(std::to_string(item.width));
      }
      if (item.lines != 0) {
        Add("%14");
        Add(std::to_string(item.lines));
      }
    }
  }

  // The first fields that fit in a list line, memos left out.
  std::vector<int> ListFields() const {
    std::vector<int> columns;
    int used = 2;  // the mark column
    for (int n : fields_) {
      if (Field(n).type == 'M') continue;
      int width = ListWidth(Field(n)) + (columns.empty() ? 0 : 1);
      if (used + width > kListWidth) break;
      columns.push_back(n);
      used += width;
    }
    return columns;
  }

  void List() {
    std::vector<int> columns = ListFields();
    if (columns.empty()) return;
    Comment("Lijst: aantal kolommen,1 (met markeerkolom)");
    Add("@62");
    Add(std::to_string(columns.size()) + ",1");
    Comment("Kolommen van de lijst: %1 naam,0");
    Add("@63");
    for (int n : columns) {
      Add("%1");
      Add(FieldItem(Field(n)) + "0");
    }
  }

  // One field a line, after its name.
  void CardOutput(int header, const std::string& what) {
    Comment(what + ": aantal velden");
    Add("@" + std::to_string(header));
    Add(std::to_string(fields_.size()));
    Comment(what + ": %1 naam,0; %5 N niet uitlijnen; %99 tekst ervoor; %199 tekst erna");
    Add("@" + std::to_string(header + 1));
    for (int n : fields_) {
      Add("%1");
      Add(FieldItem(Field(n)) + "0");
      Add("%5");
      Add("N");
      Add("%99");
      Add(Padded(Field(n).name, 10) + ": ");
      Add("%199");
      Add("");
      Add("");
    }
  }

  // The list's fields on one line.
  void LineOutput(int header, const std::string& what) {
    std::vector<int> columns = ListFields();
    if (columns.empty()) return;
    Comment(what + ": aantal velden");
    Add("@" + std::to_string(header));
    Add(std::to_string(columns.size()));
    Comment(what + ": %1 naam,0; %99 tekst ervoor; %199 tekst erna");
    Add("@" + std::to_string(header + 1));
    for (size_t i = 0; i < columns.size(); ++i) {
      Add("%1");
      Add(FieldItem(Field(columns[i])) + "0");
      if (i > 0) {
        Add("%99");
        Add(" ");
      }
    }
    Add("%199");
    Add("");
    Add("");
  }

  void OutputLayouts() {
    if (fields_.empty()) return;
    CardOutput(70, "Prikbord, de kaart");
    LineOutput(72, "Prikbord, een kaart van de lijst");
    CardOutput(110, "Printer 1, de kaart");
    LineOutput(112, "Printer 1, een regel van de lijst per kaart");
  }

  const Table& table_;
  std::string title_;
  std::string printFile_;
  std::vector<int> fields_;
  std::vector<std::string> leftOff_;
  std::vector<CardItem> items_;
  int rows_ = 0;  // rows of fields on the card
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<std::string> MakeConfiguration(const Table& table, const std::string& title,
                                           const std::string& printFile) {
  return Maker(table, title, printFile).Make();
}

std::string ConfigurationBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}
