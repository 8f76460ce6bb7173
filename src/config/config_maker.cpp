// The made configuration. A card, 80 columns wide with a double frame:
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
// long as it has room, their labels as wide as the longest name. A card
// takes as many of the fields still to place as fit; the next card takes
// the ones after them. Fields beyond the last card the end menu can reach
// are left off and named in the file's first line.

#include "config/config_maker.h"

#include <algorithm>

#include "host/cp437.h"
#include "table/table.h"

namespace {

constexpr int kHalfWidth = 24;      // widest value of a half row
constexpr int kWideWidth = 63;      // widest value of a whole row (columns 16-78)
constexpr int kLabel = 4;           // screen column of a left label
constexpr int kLastColumn = 78;     // the last value column, a blank before the frame
constexpr int kLeftValue = 16;      // screen column of a left or whole-row value
constexpr int kRightLabel = 42;     // screen column of a right label
constexpr int kRightValue = 54;     // screen column of a right value
constexpr int kMaxCardLines = 18;   // background lines, so that a few list rows remain
constexpr int kMemoLines = 3;       // rows of a memo when the card has room
constexpr int kListWidth = 80;      // a list line, its two mark columns included
constexpr int kMaxIndexes = 4;      // the start index and a few more
constexpr int kMemoBuffer = 8192;   // bytes of a memo read for the card
constexpr size_t kNameLength = 10;  // a configuration names a field by this much
constexpr size_t kMaxCards = 11;    // the first card and the ten the end menu reaches

const char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC',
           kDouble = '\xCD', kSide = '\xBA';

// The columns a field's value takes on the card.
// A date and time: dd-mm-yyyy and its time.
constexpr int kShownDateTimeWidth = 10 + kShownTimeWidth;

int CardWidth(const FieldDef& field) {
  switch (field.type) {
    case 'D':
      return field.width == kDateTimeWidth ? kShownDateTimeWidth : 8;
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
    case 'D':  // a date and time shows dd-mm-yy and its time
      return field.width == kDateTimeWidth ? 8 + kShownTimeWidth : field.width;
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

// The name by which the configuration lines name a field.
std::string LineName(const FieldDef& field) { return field.name.substr(0, kNameLength); }

// Whether the lines can carry a name: a letter, digit or "_" every byte.
bool Carriable(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
  }
  return true;
}

// A name as the first line shows it: printable characters as they are,
// any other byte (a blank included) as \xHH.
std::string Printable(const std::string& name) {
  if (name.empty()) return "\"\"";
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u > 32 && u < 127) {
      text += c;
    } else {
      text += "\\x";
      text += kHex[u >> 4];
      text += kHex[u & 15];
    }
  }
  return text;
}

// A text for a line of its own: control characters become "?".
std::string OneLine(std::string text) {
  for (char& c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  return text;
}

// "NAAM      ," as the layout lines name a field.
std::string FieldItem(const FieldDef& field) { return Padded(LineName(field), 10) + ","; }

// Whether the table's header describes more fields than the program reads
// (kMaxFields): the fields read then end before the record does, and the
// table is refused for that rather than for its record length.
bool MoreFieldsThanRead(const Table& table) {
  if (table.fieldCount < kMaxFields) return false;
  const TableLayout& layout = LayoutOfKind(table.kind);
  int tail = 1 + (table.kind == TableKind::kVisualFoxPro ? kVisualFoxProAreaBytes : 0);
  int descriptors = (int(table.headerLength) - layout.descriptorsAt - tail) / layout.descriptorSize;
  if (table.nullFlags.width > 0) --descriptors;
  return descriptors > kMaxFields;
}

// The fields fill the record exactly: each begins where the one before it
// ends, and the last ends with the record. A table whose fields are stored
// in other forms (and its null flags) says where each lies as stored; else a
// field seen narrower than it is (kMaxFieldDisplayWidth) takes at least that
// much.
bool FieldsMatchRecord(const Table& table) {
  if (!table.stored.empty()) {
    std::vector<StoredField> parts(table.stored.begin() + 1, table.stored.end());
    if (table.nullFlags.width > 0) parts.push_back(table.nullFlags);
    std::sort(parts.begin(), parts.end(),
              [](const StoredField& a, const StoredField& b) { return a.at < b.at; });
    int end = 1;
    for (const StoredField& part : parts) {
      if (part.at != end) return false;
      end += part.width;
    }
    return table.recordLength == end;
  }
  int end = 1;
  bool atLeast = false;  // the field before may be wider than seen
  for (int i = 1; i <= table.fieldCount; ++i) {
    const FieldDef& field = table.fields[i];
    if (atLeast ? field.offset < end : field.offset != end) return false;
    end = field.offset + field.width;
    atLeast = field.width >= kMaxFieldDisplayWidth;
  }
  const int length = RecordBufferLength(table);
  return atLeast ? length >= end : length == end;
}

struct CardItem {
  int field;        // field number
  int labelColumn;  // screen column of the label, the name padded to labelWidth and ":"
  int labelWidth;
  int column;  // screen column of the value
  int row;     // row of the card, 1 = the first row below the top frame
  int width;   // screen width, when it must be set
  int lines;   // rows of a memo
};

struct Card {
  std::vector<int> fields;
  std::vector<CardItem> items;
  int rows = 0;  // rows of fields
};

// Places the fields of one card.
class Placer {
 public:
  explicit Placer(const Table& table) : table_(table) {}

  // The card of fields, or false when they do not fit one card.
  bool Place(const std::vector<int>& fields, Card& card) const {
    card.fields = fields;
    return TwoColumns(card, kMemoLines) || TwoColumns(card, 1) || Packed(card, kMemoLines) ||
           Packed(card, 1);
  }

 private:
  const FieldDef& Field(int n) const { return table_.fields[n]; }

  // Every field on two columns, memos with lines rows.
  bool TwoColumns(Card& card, int lines) const {
    card.items.clear();
    int row = 1;
    bool rightFree = false;  // the current row has its left half taken
    for (int n : card.fields) {
      const FieldDef& field = Field(n);
      if (field.type != 'M' && CardWidth(field) <= kHalfWidth) {
        if (rightFree) {
          card.items.push_back({n, kRightLabel, 10, kRightValue, row, 0, 0});
          ++row;
          rightFree = false;
        } else {
          card.items.push_back({n, kLabel, 10, kLeftValue, row, 0, 0});
          rightFree = true;
        }
        continue;
      }
      if (rightFree) ++row;
      rightFree = false;
      Whole(card, n, 10, lines, row);
    }
    card.rows = rightFree ? row : row - 1;
    return card.rows + 2 <= kMaxCardLines;
  }

  // Every field in turn on a row as long as it has room, each label as
  // wide as the longest name: more fields a row than on two columns.
  bool Packed(Card& card, int lines) const {
    card.items.clear();
    int labelWidth = 1;
    for (int n : card.fields) labelWidth = std::max<int>(labelWidth, LineName(Field(n)).size());
    int row = 1;
    int column = kLabel;  // where the next label may go on this row
    for (int n : card.fields) {
      const FieldDef& field = Field(n);
      int cell = labelWidth + 2 + CardWidth(field);
      if (field.type != 'M' && cell <= kLastColumn - kLabel + 1) {
        if (column + cell - 1 > kLastColumn) {
          ++row;
          column = kLabel;
        }
        card.items.push_back({n, column, labelWidth, column + labelWidth + 2, row, 0, 0});
        column += cell + 2;
        continue;
      }
      if (column != kLabel) ++row;
      column = kLabel;
      Whole(card, n, labelWidth, lines, row);
    }
    card.rows = column == kLabel ? row - 1 : row;
    return card.rows + 2 <= kMaxCardLines;
  }

  // A memo or a wide field on rows of its own, from row on.
  void Whole(Card& card, int n, int labelWidth, int lines, int& row) const {
    const FieldDef& field = Field(n);
    int column = kLabel + labelWidth + 2;
    int room = kLastColumn - column + 1;
    int width = field.type == 'M' || CardWidth(field) > room ? room : 0;
    card.items.push_back(
        {n, kLabel, labelWidth, column, row, width, field.type == 'M' ? lines : 0});
    row += field.type == 'M' ? lines : 1;
  }

  const Table& table_;
};

class Maker {
 public:
  Maker(const Table& table, const MadeNames& names) : table_(table), names_(names) {
    for (int i = 1; i <= table.fieldCount; ++i) {
      const FieldDef& field = table.fields[i];
      std::string name = LineName(field);
      // FindField finds the first field of a name in any case: a later one
      // the lines cannot reach.
      if (field.width > 0 && Carriable(name) && FindField(table, name) == i)
        fields_.push_back(i);
      else
        leftOff_.push_back(Printable(field.name));
    }
  }

  MadeConfiguration Make() {
    MadeConfiguration made;
    if (table_.fieldCount == 0 || !FieldsMatchRecord(table_)) {
      made.refusal = MoreFieldsThanRead(table_)
                         ? "Het dBASE bestand " + names_.shown + " heeft meer velden dan de " +
                               std::to_string(kMaxFields) + " die Nolk kan lezen."
                         : "De velden van het dBASE bestand " + names_.shown +
                               " passen niet bij de lengte van een kaart.";
      return made;
    }
    if (fields_.empty()) {
      made.refusal = "Het dBASE bestand " + names_.shown + " heeft geen veld dat Nolk kan tonen.";
      return made;
    }
    PlaceCards();
    ChooseIndexes();
    for (size_t k = 0; k < cards_.size(); ++k) {
      lines_.clear();
      if (k == 0)
        MainLines();
      else
        FurtherCardLines(k);
      made.files.push_back({k == 0 ? std::string() : CardFile(k), lines_});
    }
    return made;
  }

 private:
  const FieldDef& Field(int n) const { return table_.fields[n]; }
  void Add(const std::string& line) { lines_.push_back(line); }
  void Comment(const std::string& text) { Add("@ " + text); }
  std::string CardFile(size_t k) const { return names_.cardStem + std::to_string(k + 1) + ".CFG"; }

  // Each card takes as many of the fields left as fit it.
  void PlaceCards() {
    Placer placer(table_);
    size_t next = 0;
    while (next < fields_.size() && cards_.size() < kMaxCards) {
      Card card;
      for (size_t n = fields_.size() - next; n > 0; --n) {
        std::vector<int> part(fields_.begin() + next, fields_.begin() + next + n);
        if (placer.Place(part, card) || n == 1) break;
      }
      next += card.fields.size();
      cards_.push_back(card);
    }
    for (; next < fields_.size(); ++next) leftOff_.push_back(Printable(Field(fields_[next]).name));
  }

  void ChooseIndexes() {
    for (int n : fields_) {
      if (indexes_.size() < kMaxIndexes && (Field(n).type == 'C' || Field(n).type == 'D'))
        indexes_.push_back(n);
    }
    // Else the first field that is no memo (whose index reads every memo),
    // or the first field.
    if (indexes_.empty()) {
      auto plain =
          std::find_if(fields_.begin(), fields_.end(), [&](int n) { return Field(n).type != 'M'; });
      indexes_.push_back(plain != fields_.end() ? *plain : fields_.front());
    }
  }

  void Head(size_t k) {
    std::string head = "Configuratie van " + OneLine(names_.title) + ", gemaakt door Nolk.";
    if (cards_.size() > 1)
      head += " Kaart " + std::to_string(k + 1) + " van " + std::to_string(cards_.size()) + ".";
    if (k == 0 && !leftOff_.empty()) {
      head += " Niet op de kaart:";
      for (const std::string& name : leftOff_) head += " " + name;
    }
    Add(head);
    Comment("Versie van het configuratiebestand");
    Add("@1");
    Add("2.10");
  }

  void MainLines() {
    Head(0);
    Indexes();
    Settings();
    Printer();
    OtherCards(0);
    CardSections(0);
    List(cards_[0]);
    OutputLayouts();
  }

  // A further card reads the main configuration first, then replaces the
  // card, the list and the end menu's entries.
  void FurtherCardLines(size_t k) {
    Head(k);
    Comment("De hoofdconfiguratie: de tabel, de indexen, de printer");
    Add("@2");
    Add(names_.mainName);
    OtherCards(k);
    CardSections(k);
    List(cards_[k]);
  }

  void Indexes() {
    Comment("Indexen: veldnummer,J,N; de eerste is de volgorde bij de start");
    Add("@11");
    for (int n : indexes_) Add(std::to_string(n) + ",J,N");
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
    Add(("Naar bestand " + names_.printFile).substr(0, 25));
    Add("%12");
    Add(names_.printFile);
    Add("%16");
    Add("0");
  }

  // The end menu's entries: the other cards in order, each opening on the
  // card shown, by its key in the start index.
  void OtherCards(size_t k) {
    if (cards_.size() < 2) return;
    Comment("Andere kaarten (Alt+1, Alt+2, ...): F,0:veld,index,naam,bestand");
    Add("@27");
    std::string key = "F,0:" + LineName(Field(indexes_.front())) + ",1,";
    for (size_t other = 0; other < cards_.size(); ++other) {
      if (other == k) continue;
      Add(key + "Kaart " + std::to_string(other + 1) + "," +
          (other == 0 ? names_.mainFile : CardFile(other)));
    }
  }

  void CardSections(size_t k) {
    const Card& card = cards_[k];
    std::vector<std::string> background(card.rows + 2);
    std::string name = names_.title;
    if (cards_.size() > 1)
      name += " " + std::to_string(k + 1) + "/" + std::to_string(cards_.size());
    std::string title = " " + OneLine(name).substr(0, 70) + " ";
    size_t left = (78 - title.size()) / 2;
    background.front() = std::string(1, kTopLeft) + std::string(left, kDouble) + title +
                         std::string(78 - left - title.size(), kDouble) + kTopRight;
    background.back() = kBottomLeft + std::string(78, kDouble) + kBottomRight;
    for (int r = 1; r <= card.rows; ++r) background[r] = kSide + std::string(78, ' ') + kSide;
    for (const CardItem& item : card.items) {
      std::string label = Padded(LineName(Field(item.field)), item.labelWidth) + ":";
      background[item.row].replace(item.labelColumn - 1, label.size(), label);
    }
    Comment("Kaart: aantal regels van de achtergrond,aantal velden");
    Add("@59");
    Add(std::to_string(background.size()) + "," + std::to_string(card.items.size()));
    Comment("Achtergrond van de kaart, regel voor regel");
    Add("@60");
    for (const std::string& line : background) Add(line);
    Comment("Velden op de kaart: %1 naam,kolom,regel,0; %13 breedte; %14 regels van een memo");
    Add("@61");
    for (const CardItem& item : card.items) {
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

  // The first fields of a card that fit in a list line, memos left out.
  std::vector<int> ListFields(const Card& card) const {
    std::vector<int> columns;
    int used = 2;  // the mark column
    for (int n : card.fields) {
      if (Field(n).type == 'M') continue;
      int width = ListWidth(Field(n)) + (columns.empty() ? 0 : 1);
      if (used + width > kListWidth) break;
      columns.push_back(n);
      used += width;
    }
    return columns;
  }

  void List(const Card& card) {
    std::vector<int> columns = ListFields(card);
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

  // One field a line, after its name: every field, whatever card shows it.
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
      Add(Padded(LineName(Field(n)), 10) + ": ");
      Add("%199");
      Add("");
      Add("");
    }
  }

  // The first card's list fields on one line.
  void LineOutput(int header, const std::string& what) {
    std::vector<int> columns = ListFields(cards_[0]);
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
    CardOutput(70, "Prikbord, de kaart");
    LineOutput(72, "Prikbord, een kaart van de lijst");
    CardOutput(110, "Printer 1, de kaart");
    LineOutput(112, "Printer 1, een regel van de lijst per kaart");
  }

  const Table& table_;
  const MadeNames& names_;
  std::vector<int> fields_;  // the fields the lines can name, in field order
  std::vector<std::string> leftOff_;
  std::vector<Card> cards_;
  std::vector<int> indexes_;
  std::vector<std::string> lines_;
};

}  // namespace

MadeConfiguration MakeConfiguration(const Table& table, const MadeNames& names) {
  return Maker(table, names).Make();
}

std::string ConfigurationBytes(const std::vector<std::string>& lines, ConfigForm form) {
  std::string bytes;
  for (const std::string& line : lines) {
    if (form == ConfigForm::kCp437) {
      bytes += line + "\r\n";
      continue;
    }
    for (char c : line) host::AppendUtf8(bytes, host::Cp437ToUnicode(static_cast<uint8_t>(c)));
    bytes += '\n';
  }
  return bytes;
}
