#include <string>

#include "config/config_line.h"
#include "dos/io_result.h"
#include "flow/program.h"
#include "flow/table_start.h"
#include "host/environment.h"
#include "host/file_system.h"
#include "widgets/directory_reader.h"
#include "screen/pick_list.h"
#include "screen/colours.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/message_box.h"
#include "screen/text_output.h"
#include "screen/text_utils.h"
#include "table/table.h"
#include "config/config_reader.h"
#include "dos/data_file.h"

namespace {

constexpr const char* kMakerNotice = " - (c) 1990 Nolk Kaartsystemen";
constexpr int kDirectoryWidth = 50;
constexpr size_t kMaxConfigDirectory = 67;

std::string ProgramName() { return kProgramName; }

// Lets the user pick a name from the configuration files of configDirectory:
// the *.CFG files, with the *.DEF files added, or the *.DEF files alone.
// Result: the name picked or typed; empty when the directory has neither kind.
std::string PickConfigurationFile() {
  std::string name;
  SetPickListWindow(67, 18, 78, 24);
  showErrors = false;
  bool listed = ReadDirectory(configDirectory + "*.CFG");
  if (listed) {
    appendToList = true;
    // The read has switched the messages on again at its end.
    showErrors = false;
    ReadDirectory(configDirectory + "*.DEF");
  } else {
    // Finding none of these shows the file layer's message for the mask.
    showErrors = true;
    listed = ReadDirectory(configDirectory + "*.DEF");
  }
  showErrors = true;
  if (listed) PickDirectoryEntry(name);
  ReleaseDirectoryList();
  return name;
}

}  // namespace

void ShowAboutScreen() {
  UseNormalColour();
  ClearScreen();
  SetMessagePosition(3, 2);
  ShowStatus("Programma " + ProgramName() + kMakerNotice);
  ReleaseStatus();
  SetMessagePosition(3, 5);
  multiUser = IsNetworkDriveLetter(host::TheFileSystem().CurrentDrive());
  ShowStatus(std::string("Multi user versie ") + kProgramVersion + ", " + kProgramDate);
  ReleaseStatus();
  SetMessagePosition(3, 8);
}

void ShowWelcomeScreen(std::string& name) {
  ShowAboutScreen();
  TextGotoXY(1, 14);
  lastExtKey = 0;
  lastKey = kKeyEnter;
  TextWriteLine(" Welkom bij het openingsscherm van " + ProgramName() + ".");
  TextWriteLine();
  TextWriteLine(" Voer hieronder de Directory en Bestandsnaam in");
  TextWriteLine(" van het gewenste configuratiebestand.");
  TextWriteLine(" RETURN = Bevestigen, F7 = Einde " + ProgramName() + ".");
  TextGotoXY(2, 20);
  UseFieldColour();
  KeySet f7 = KeysOf({FunctionKey(7)});
  AddCancelExtKeys(f7);
  if (configDirectory.empty()) configDirectory = host::GetEnv("ZR");
  size_t semicolon = configDirectory.find(';');
  if (semicolon != std::string::npos) configDirectory.erase(semicolon);
  TextWrite("Directory: ");
  configDirectory = EditLine(configDirectory, TextWhereX(), TextWhereY(), kDirectoryWidth)
                        .substr(0, kMaxConfigDirectory);
  name.clear();
  if (!IsCancelKey()) {
    TextGotoXY(2, 21);
    TextWrite("  Bestand: ");
    name = TrimRight(PickConfigurationFile());
    UseNormalColour();
    // The directory is a plain prefix: it ends in "\" unless it is empty.
    if (!name.empty()) name = configDirectory + name;
  }
  if (IsCancelKey()) endRequested = true;
  RemoveCancelExtKeys(f7);
}

void ShowModeReport() {
  ShowMessageWait(ProgramName() + " versie " + kProgramVersion + ", werkend in " +
                  (multiUser ? "multiuser" : "stand alone") + " mode.");
  ShowMessageWait("Huidig bestand: " + ShownTableName(FileNameOf(mainTable.file)) + ".");
  lastKey = 0;
  lastExtKey = FunctionKey(3);
}
