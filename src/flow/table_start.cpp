#include "flow/table_start.h"

#include <cctype>
#include <memory>
#include <vector>

#include "config/config_maker.h"
#include "host/cp437.h"
#include "host/errand_console.h"
#include "host/exit.h"
#include "host/file_system.h"
#include "host/locale.h"
#include "host/start_path.h"
#include "host/table_config_dir.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "table/table.h"

namespace {

// The longest first parameter the program takes.
constexpr size_t kMaxParameter = 80;

// A table named directly: its link in the cache, as the program opens it,
// and the table's own name, as the screens show it.
std::string cacheTable;
std::string shownTable;

std::string FileName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string Stem(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The table's name as the program's files name it: its letters, digits,
// "_" and "-", upper-cased ("TABEL" when none is left).
std::string ProgramName(const std::string& stem) {
  std::string name;
  for (char c : stem) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '_' || c == '-') name += static_cast<char>(std::toupper(u));
  }
  return name.empty() ? "TABEL" : name;
}

// The names of the made configuration of the table at tablePath: its
// further cards are named as the program names the table.
MadeNames NamesOf(const std::string& tablePath, const std::string& shown) {
  std::string stem = Stem(FileName(tablePath));
  std::string program = ProgramName(stem);
  MadeNames names;
  names.title = host::Utf8ToCp437(stem);
  names.shown = shown;
  names.printFile = program.substr(0, 8) + ".PRN";
  names.cardStem = program.substr(0, 7);
  return names;
}

// The configuration of the table at tablePath, read from readFrom (the
// table itself, or its link in the cache), or false (message shown).
bool MakeTableConfiguration(const std::string& tablePath, const std::string& readFrom,
                            MadeNames names, MadeConfiguration& made) {
  host::FileSystem& fs = host::TheFileSystem();
  std::string dosPath = fs.DosPathGivingDrive(readFrom);
  std::string shown = fs.ShownHostPath(tablePath);
  if (dosPath.empty()) {
    bool onADrive = !fs.DosPathGivingDrive(readFrom.substr(0, readFrom.rfind('/') + 1)).empty();
    ShowMessageWait("Het bestand " + shown +
                    (onADrive ? " heeft geen DOS naam (een spatie, een letter met accent, of een "
                                "naam die alleen in hoofdletters van een andere verschilt)."
                              : " ligt op geen enkele schijf."));
    return false;
  }
  // Only viewed: read, never written, and named as the user named it.
  ViewTable({dosPath}, shown);
  Table table;
  if (!OpenTable(table, dosPath)) {
    // A file error, and a file of a kind no table is read as, has had its
    // message; a table whose structure is unusable has none of its own.
    if (!TableKindRefused())
      ShowMessageWait("Het dBASE bestand " + shown + " kan niet gebruikt worden.");
    return false;
  }
  names.shown = shown;
  made = MakeConfiguration(table, names);
  CloseTable(table);
  if (!made.refusal.empty()) ShowMessageWait(made.refusal);
  return made.refusal.empty();
}

// The files of a made configuration as they are written: the main one
// named mainFile, the further cards by their own names (lower-cased when
// lower), in form.
std::vector<host::ConfigFile> FilesOf(const MadeConfiguration& made, const std::string& mainFile,
                                      ConfigForm form = ConfigForm::kCp437, bool lower = false) {
  std::vector<host::ConfigFile> files;
  for (const MadeFile& file : made.files) {
    std::string name = file.name.empty() ? mainFile : file.name;
    if (lower && !file.name.empty())
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    files.push_back({name, ConfigurationBytes(file.lines, form)});
  }
  return files;
}

// A message box's text as one line: breaks and joins become blanks, the key
// prompt and the answer of a question are left off.
std::string MessageLine(std::string text) {
  for (const char* end : {"Druk", "Opnieuw", "? (J/N)"}) {
    size_t at = text.find(end);
    if (at != std::string::npos && at > 0) text.resize(at);
  }
  std::string line;
  for (char c : text) {
    char ch = static_cast<unsigned char>(c) < 32 ? ' ' : c;
    if (ch == ' ' && (line.empty() || line.back() == ' ')) continue;
    line += ch;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

bool StartOnTable(const std::string& tablePath, std::string& name) {
  host::FileSystem& fs = host::TheFileSystem();
  std::string program = ProgramName(Stem(FileName(tablePath)));
  MadeNames names = NamesOf(tablePath, std::string());
  names.mainFile = program + ".DEF";
  std::string directory, error;
  // A table whose own name is no DOS name is read through its link in the
  // cache, made ready first.
  std::string readFrom = tablePath;
  if (fs.DosPathGivingDrive(tablePath).empty()) {
    if (!host::PrepareTableConfigDir(tablePath, program, {}, directory, error)) {
      ShowMessageWait(host::Utf8ToCp437(error));
      return false;
    }
    readFrom = directory + "/" + program + ".DBF";
  }
  MadeConfiguration made;
  if (!MakeTableConfiguration(tablePath, readFrom, names, made)) return false;
  if (!host::PrepareTableConfigDir(tablePath, program, FilesOf(made, names.mainFile), directory,
                                   error)) {
    ShowMessageWait(host::Utf8ToCp437(error));
    return false;
  }
  // The program stays in the directory it was started from, where the
  // print file of the made configuration goes, and reads the configuration
  // from the cache by its full name. A name too long for the program's
  // parameter is read from within the cache directory instead.
  std::string dos = fs.DosPathGivingDrive(directory);
  if (!dos.empty() && dos.back() != '\\') dos += '\\';
  name = dos + program + ".DEF";
  if (dos.empty() || name.size() > kMaxParameter) {
    if (!host::EnterDirectory(directory)) {
      ShowMessageWait(host::Utf8ToCp437("Kan niet naar de map " + directory + "."));
      return false;
    }
    name = program + ".DEF";
  }
  // Further cards read the main configuration by that name: made again
  // with it, now that the directory is known, and kept there too.
  if (made.files.size() > 1) {
    names.mainName = name;
    if (!MakeTableConfiguration(tablePath, readFrom, names, made) ||
        !host::PrepareTableConfigDir(tablePath, program, FilesOf(made, names.mainFile), directory,
                                     error)) {
      if (!error.empty()) ShowMessageWait(host::Utf8ToCp437(error));
      return false;
    }
  }
  // The link as the program names it once it has opened the configuration.
  cacheTable = fs.DosPathOf(directory + "/" + program + ".DBF");
  UpperCase(cacheTable);
  shownTable = fs.ShownHostPath(tablePath);
  std::string tableDos = fs.DosPathOf(tablePath);
  UpperCase(tableDos);
  if (tableDos.empty())
    ViewTable({cacheTable}, shownTable);
  else
    ViewTable({tableDos, cacheTable}, shownTable);
  return true;
}

std::string ShownTableName(const std::string& file) {
  std::string upper = file;
  UpperCase(upper);
  return !cacheTable.empty() && upper == cacheTable ? shownTable
                                                    : host::TheFileSystem().ShownPath(file);
}

int WriteNewConfiguration(const std::string& tablePath, bool cp437) {
  std::string name = FileName(tablePath);
  std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
  bool lower = extension == ".dbf";
  MadeNames names = NamesOf(tablePath, std::string());
  names.mainFile = Stem(name) + (lower ? ".def" : ".DEF");
  // Read from the current directory, the card file's own, as a station
  // starts in it ("nolk KLANT" there, or with the path of KLANT.DEF).
  names.mainName = names.mainFile;
  MadeConfiguration made;
  if (!MakeTableConfiguration(tablePath, tablePath, names, made)) return 2;
  ConfigForm form = !cp437 && host::LocaleIsUtf8() ? ConfigForm::kUtf8 : ConfigForm::kCp437;
  std::string directory = tablePath.substr(0, tablePath.rfind('/') + 1);
  std::vector<host::ConfigFile> files = FilesOf(made, names.mainFile, form, lower);
  for (host::ConfigFile& file : files) file.name = directory + file.name;
  std::string error;
  if (!host::WriteNewFiles(files, error)) {
    host::ReportErrand(host::Utf8ToCp437(error));
    return 2;
  }
  std::string written = "Configuratie geschreven: " + files[0].name;
  for (size_t i = 1; i < files.size(); ++i)
    written += (i == 1 ? ", verdere kaarten: " : ", ") + FileName(files[i].name);
  written += form == ConfigForm::kUtf8 ? " (UTF-8, LF)." : " (CP437, CR LF).";
  host::ReportDone(host::Utf8ToCp437(written));
  return 0;
}

void StartErrandConsole() {
  host::Install(std::make_unique<host::ErrandConsole>([] {
    static int waits = 0;
    std::string line = MessageLine(messageText);
    if (!line.empty()) host::ReportErrand(line);
    // A question is answered Nee, a retry question Afbreken; a message
    // that keeps asking ends the errand.
    if (++waits > 50) host::ExitProgram(2);
    bool retry = messageText.find("(O/A)") != std::string::npos;
    bool question = messageText.find("(J/N)") != std::string::npos;
    return host::KeyPress{static_cast<uint8_t>(retry ? 'A' : question ? 'N' : 27), 0, 0};
  }));
}
