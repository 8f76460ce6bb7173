// The configuration file: a DOS text file of lines ended by CR LF (or LF
// alone, as editors on Linux end them), at most 255 characters a line, read
// line by line.
//
//   "@nnn"  section line: the current section := the number in characters
//           2-4 (number rule, signed 16-bit); the sub-number := 0
//   "%nnn"  sub-number line: the current sub-number := that number
//   other   data line for the reader of the current section, with the
//           current sub-number
//
// A file that is well-formed UTF-8 and holds a byte above 127 (as a modern
// editor writes it) is read as UTF-8: each line is turned into CP437, a
// character CP437 lacks becoming "?", with one message naming the first line
// that held one. Any other file is CP437 bytes, read as they are. This is
// decided on whole lines; the 255 characters are counted after it.
//
// Data lines lose their trailing characters of code 32 and below and an
// empty one is skipped, except when read raw: in section 60 and under the
// sub-numbers 44, 45, 99 and 199, where lines pass exactly as read. Before the
// first section line the section is 0. Items of a data line are separated by
// commas. Sections (D = main configuration only, U = user configuration only):
//    1     version text, at most "2.10"
//    2  U  name of the main configuration to read first (a relative one
//          from the current directory, else from this file's directory)
//    5  D  field of a table being created: name,type,width,decimals
//   11  D  index definition: field number,yes/no,yes/no (also 30)
//   21     name of the field that names a file for the clipboard
//   25  D  linked tables: every line is an error
//   26  D  formula field: name,type,width,decimals,formula
//   27     related configuration: kind,slot:value,index,label,path
//   28  D  accepted, no effect
//   31     one setting chosen by the sub-number
//   41-43  printer profiles (sub-number chooses the field)
//   51     yes/no: the table is shared (main configuration only; taken
//          before any line is read, so that the indexes open shared)
//   52     yes/no: writing allowed
//   59-63  card and list layouts
//   70-73  clipboard layouts; 110-137 printer layouts
// Sections above 1 need an accepted version line first; sections above 30
// need a usable index (main) or a usable section-2 file (user) first.

#include "config/config_reader.h"

#include <cstdint>
#include <string>
#include <vector>

#include "cards/formula_fields.h"
#include "cards/memo_text.h"
#include "cards/table_slots.h"
#include "config/card_layout.h"
#include "config/config_line.h"
#include "config/index_defs.h"
#include "config/list_layout.h"
#include "config/other_configurations.h"
#include "config/output_layout.h"
#include "config/printer_defs.h"
#include "config/progress.h"
#include "config/settings.h"
#include "dos/error_text.h"
#include "dos/file_ops.h"
#include "dos/io_result.h"
#include "dos/paths.h"
#include "dos/shown_names.h"
#include "dos/text_file.h"
#include "dos/write_rights.h"
#include "host/cp437.h"
#include "index/index_file.h"
#include "screen/beep.h"
#include "screen/colours.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "table/table.h"

Table mainTable;
std::string tablePath;
int readingPass = 0;

namespace {

constexpr const char* kHighestVersion = "2.10";
constexpr size_t kMaxMessage = 80;
constexpr size_t kMaxFieldName = 10;
constexpr size_t kMaxFormula = 255;

// The bytes of a line read: 4 for each character a UTF-8 line may hold.
constexpr size_t kUtf8LineBytes = 4 * kMaxTextLine;

// Where the last UTF-8 character of text begins when it is incomplete, else
// the size of text.
size_t CharacterStart(const std::string& text) {
  size_t lead = text.size();
  size_t following = 0;  // continuation bytes at the end
  while (lead > 0 && following < 3 && (static_cast<uint8_t>(text[lead - 1]) & 0xC0) == 0x80) {
    --lead;
    ++following;
  }
  if (lead == 0) return text.size();
  uint8_t first = static_cast<uint8_t>(text[lead - 1]);
  size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  return following + 1 < length ? lead - 1 : text.size();
}

bool IsRawLine(int section, int sub) {
  return section == 60 || sub == 44 || sub == 45 || sub == 99 || sub == 199;
}

// Opens the main table into slot 0 of the card model. Result: the table is usable.
bool OpenMainTable() {
  bool usable = OpenTable(mainTable, tablePath);
  if (usable) {
    for (int i = 1; i <= mainTable.fieldCount; ++i) {
      if (mainTable.fields[i].type == 'M') {
        EnsureMemoBuffer();
        break;
      }
    }
  }
  SetMainTableSlot(mainTable);
  return usable;
}

// Takes one line at the section and sub-number the lines before it set
// (moved on by a section or sub-number line); the line loses its trailing
// blanks unless read raw. True for a data line of the section.
bool TakeLine(int& section, int& sub, std::string& line) {
  const bool raw = IsRawLine(section, sub);
  if (!raw) line = TrimRight(line);
  if (!line.empty() && line[0] == '@') {
    section = MarkerNumber(line);
    sub = 0;
    return false;
  }
  if (!line.empty() && line[0] == '%') {
    sub = MarkerNumber(line);
    return false;
  }
  return raw || !line.empty();
}

// Section 51 of a main configuration sets multi-user mode before any of
// its lines is read: the index lines, which open the indexes, come before
// it, and each index is to be opened in the mode the card file is used in
// (a build another station runs is waited for). Without the section the
// table's drive decides.
void TakeSharedSetting(const std::vector<std::string>& lines) {
  int section = 0;
  int sub = 0;
  for (std::string line : lines) {
    if (TakeLine(section, sub, line) && section == 51) multiUser = IsYes(line);
  }
}

// One section-5 line: a field added at the end of the table being created.
bool AddTableField(const std::string& line) {
  FieldDef def;
  def.name = ItemText(line, 1).substr(0, kMaxFieldName);
  std::string type = ItemText(line, 2);
  def.type = type.empty() ? ' ' : type[0];
  def.width = static_cast<uint8_t>(ItemValue(line, 3));
  def.decimals = static_cast<uint8_t>(ItemValue(line, 4));
  return AddField(mainTable, def);
}

// One section-26 line: a formula field.
void AddFormulaField(const std::string& line) {
  std::string name = TrimRight(ItemText(line, 1).substr(0, kMaxFieldName));
  std::string type = ItemText(line, 2);
  char kind = type.empty() ? ' ' : type[0];
  int width = ItemValue(line, 3);
  if (width == 0) width = 1;
  int decimals = kind == 'N' ? ItemValue(line, 4) : 0;
  // The formula is everything after the fourth comma, or the whole line.
  int fourthComma = NthPos(",", line, 4);
  std::string formula = fourthComma > 0 ? line.substr(fourthComma) : line;
  DefineFormulaField(name, kind, width, decimals, formula.substr(0, kMaxFormula));
}

class ConfigurationReading {
 public:
  ConfigurationReading(std::string& name, bool isMain, bool openIndexes)
      : name_(name), isMain_(isMain), openIndexes_(openIndexes) {}

  bool Run() {
    ++readingPass;
    SetMessagePosition(3, 23);
    if (indexCount == 0) OpenProgressBox();
    if (isMain_) name_ = ForceExtension(name_, ".DEF");
    ProgressLine("Inlezen " + ShortenPath(ShownFileName(name_), 45) + ":");
    TextFile file;
    if (OpenTextFile(file, name_)) {
      std::vector<std::string> lines;
      std::string line;
      // Read with room for a line's every character in UTF-8, so that
      // the encoding is decided on whole lines, then cut.
      while (ReadTextLine(file, line, false, kUtf8LineBytes)) lines.push_back(line);
      CloseTextFile(file);
      DecodeUtf8(lines);
      for (std::string& l : lines) {
        if (l.size() > kMaxTextLine) l.resize(kMaxTextLine);
      }
      ReadLines(lines);
    }
    if (isMain_ && openIndexes_ && !BuildPendingIndexes()) indexesOk_ = false;
    bool result = indexesOk_ && lineOk_;
    if (!writeAllowed) writeRights = false;
    if (isMain_) renewOtherConfigurations = true;
    ColourBackground();
    if (isMain_ && !ChooseStartIndex() && result && openIndexes_ && indexLines_[1] > 0) {
      // Neither the start index nor index 1 opens (a line over a field the
      // table does not have): the user learns which line, once, and the
      // session goes on with an index that opens, if one does.
      ReportLineError(indexLines_[1]);
      result = mainIndex.open;
    }
    return result;
  }

 private:
  // The lines of a UTF-8 file as CP437 (see the top of this file).
  void DecodeUtf8(std::vector<std::string>& lines) {
    std::string all;
    for (std::string& line : lines) {
      // A line read to its limit may end inside a character; the bytes
      // from there on lie beyond the characters kept in any encoding.
      if (line.size() == kUtf8LineBytes) line.resize(CharacterStart(line));
      all += line + '\n';
    }
    if (!host::IsUtf8Text(all)) return;
    int unknownLine = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string cp437;
      if (!host::Utf8TextToCp437(lines[i], cp437) && unknownLine == 0)
        unknownLine = static_cast<int>(i) + 1;
      lines[i] = cp437;
    }
    if (unknownLine == 0) return;
    lastError = 0;
    // Short enough to show whole for a line number of four digits.
    ReportError(("Regel " + std::to_string(unknownLine) + " van " + ShortenPath(name_, 23) +
                 " bevat een onbekend teken, getoond als ?.")
                    .substr(0, kMaxMessage));
  }

  void ReadLines(const std::vector<std::string>& lines) {
    tableUsable_ = true;
    if (isMain_) {
      OpenTableOfMain();
      TakeSharedSetting(lines);
    }
    if (!tableUsable_ && !FileExists(tablePath) &&
        AskYesNo("dBASE bestand bestaat niet. Opnieuw aanmaken")) {
      creating_ = CreateTable(mainTable, tablePath);
    }
    for (size_t i = 0; (tableUsable_ || creating_) && i < lines.size(); ++i) {
      std::string line = lines[i];
      ++lineNumber_;
      HandleLine(line);
      if (!lineOk_) tableUsable_ = creating_ = false;
    }
    if (!lineOk_) ReportLineError(lineNumber_);
  }

  void ReportLineError(int line) {
    lastError = 0;  // the configuration's own sentence, without an error text
    ReportError("Regel " + std::to_string(line) + " van het configuratiebestand " +
                ShownFileName(name_) + " is onjuist.");
  }

  void OpenTableOfMain() {
    CloseTable(mainTable);  // a second section-2 file replaces the first table
    tablePath = ForceExtension(ExpandPath(name_), ".DBF");
    defDirectory = ExtractDirectory(tablePath);
    multiUser = !tablePath.empty() && IsNetworkDriveLetter(tablePath[0]);
    ProgressLine(" Open bestand " + ShortenPath(tablePath, 41));
    tableUsable_ = OpenMainTable();
    writeRights = TestWriteRights(tablePath);
  }

  void HandleLine(std::string& line) {
    const bool skip = !TakeLine(section_, sub_, line);
    if (section_ > 5 && creating_) FinishCreatedTable();
    if (section_ > 1 && !versionOk_) lineOk_ = false;
    if (section_ > 30 && !indexesOk_) lineOk_ = false;
    if (lineOk_ && !skip) DataLine(line);
  }

  // The last field of section 5 has been added: the table is opened anew,
  // which also makes its memo file.
  void FinishCreatedTable() {
    if (tableUsable_) {
      CloseTable(mainTable);
      lineOk_ = OpenMainTable();
    } else {
      lineOk_ = false;
    }
    creating_ = false;
  }

  void DataLine(const std::string& line) {
    switch (section_) {
      case 1:
        ReadVersion(line);
        return;
      case 2:
        if (!isMain_) ReadMainOfUser(line);
        return;
      case 5:
        if (isMain_ && creating_) tableUsable_ = AddTableField(line);
        return;
      case 11:
      case 30:
        if (isMain_) {
          const int defined = indexCount;
          indexesOk_ = DefineIndex(line, openIndexes_);
          if (indexCount > defined) indexLines_[indexCount] = lineNumber_;
        }
        return;
      case 21:
        clipboardFileField = FindField(mainTable, line);
        return;
      case 25:
        if (isMain_) lineOk_ = false;
        return;
      case 26:
        if (isMain_) AddFormulaField(line);
        return;
      case 27:
        AddOtherConfiguration(line);
        return;
      case 31:
        ApplySetting(sub_, line);
        return;
      case 51:
        if (isMain_) multiUser = IsYes(line);
        return;
      case 41:
      case 42:
      case 43:
        PrinterLine(section_ - 40, sub_, line);
        return;
      case 52:
        writeAllowed = IsYes(line);
        return;
      case 59:
        lineOk_ = StartCardLayout(line);
        return;
      case 60:
        lineOk_ = AddBackgroundLine(line);
        return;
      case 61:
        lineOk_ = CardLine(sub_, line);
        return;
      case 62:
        lineOk_ = StartListLayout(line);
        return;
      case 63:
        lineOk_ = ListLine(sub_, line);
        return;
      default:
        lineOk_ = OutputSectionLine(section_, sub_, line);
        return;  // 70-73, 110-137; others ignored
    }
  }

  void ReadVersion(const std::string& line) {
    if (line.substr(0, 4) > kHighestVersion)
      lineOk_ = false;
    else
      versionOk_ = true;
  }

  void ReadMainOfUser(const std::string& line) {
    std::string mainName = line;
    // A relative name is taken from the current directory; when no such
    // file is there, from this file's own directory, where the further
    // cards of a made configuration have their main one.
    bool relative =
        mainName.find(':') == std::string::npos && (mainName.empty() || mainName[0] != '\\');
    if (relative && !FileExists(ForceExtension(mainName, ".DEF"))) {
      std::string beside = ExtractDirectory(ExpandPath(name_)) + mainName;
      if (FileExists(ForceExtension(beside, ".DEF"))) mainName = beside;
    }
    indexesOk_ = ReadConfiguration(mainName, true, openIndexes_);
    ++readingPass;  // this file's own layout headers start their progress line anew
    ProgressLine("Gebruikers gegevens uit " + name_ + ":");
  }

  std::string& name_;
  bool isMain_;
  bool openIndexes_;
  bool tableUsable_ = false;
  bool creating_ = false;
  bool lineOk_ = true;
  bool indexesOk_ = false;
  bool versionOk_ = false;
  int section_ = 0;
  int sub_ = 0;
  int lineNumber_ = 0;
  int indexLines_[kMaxIndexes + 1] = {};  // the line that defined each index
};

}  // namespace

bool ReadConfiguration(std::string& name, bool isMain, bool openIndexes) {
  return ConfigurationReading(name, isMain, openIndexes).Run();
}

void ResetConfiguration() {
  ResetIndexDefs();
  ResetProgress();
  ResetSettings();
  FreeCardLayout();
  FreeListLayout();
  ResetPrinterDefs();
  ResetOtherConfigurations();
  LoadDefaultPalette();
  beepLengthPercent = 100;
  beepPitchPercent = 100;
  ClearFormulaFields();
  ClearTableSlots();
  SetMemoBufferSize(2048);
  tablePath.clear();
}
