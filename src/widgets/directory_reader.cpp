// The directory reader: the names of the files that match a specification
// go into a pick list, from which the user picks one or types another.
#include "widgets/directory_reader.h"

#include "dos/io_result.h"
#include "host/console.h"
#include "host/file_system.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/message_box.h"
#include "screen/video.h"

PickList directoryList;
bool directoryListed = false;
bool appendToList = false;

namespace {

struct Counter {
  int column = 1;
  int row = 1;
};

Counter ShowReadProgress(const std::string& spec) {
  ShowProgress("Directory " + spec + " wordt gelezen: ", 6);
  return Counter{host::TheConsole().CursorColumn(), host::TheConsole().CursorRow()};
}

}  // namespace

void InitDirectoryReader() {
  FreePickList(directoryList);
  directoryListed = false;
  appendToList = false;
}

// True does not promise a list: when CreatePickList fails the result is also true, with
// directoryListed false, and PickDirectoryEntry then lets the user type a name.
bool ReadDirectory(const std::string& spec) {
  const std::string text = spec.substr(0, 80);
  host::FindData found;
  do {
  } while (
      !CheckIoResult(static_cast<uint8_t>(host::TheFileSystem().FindFirst(text, 0, &found)), text));
  // When appending, the earlier list stays marked as held even if this search fails, so it can
  // still be picked from and ReleaseDirectoryList still frees it.
  directoryListed = appendToList;
  if (lastFailed) return false;
  if (!appendToList && !CreatePickList(directoryList, 12, kDirectoryListCapacity)) return true;

  Counter counter = ShowReadProgress(text);
  directoryListed = true;
  int count = 0;
  // FindFirst has already filled found, so each turn adds the name in hand before looking for the
  // next.
  while (!lastFailed) {
    ++count;
    WriteAt(std::to_string(count), counter.column, counter.row);
    // A full list ends the read but keeps the names added so far.
    if (!AddEntry(directoryList, found.name)) {
      ShowMessageWait(
          "Te veel bestanden in directory (max=" + std::to_string(directoryList.capacity) + ").");
      break;
    }
    // The end of the directory ends the loop without a message.
    showErrors = false;
    do {
    } while (!CheckIoResult(static_cast<uint8_t>(host::TheFileSystem().FindNext(&found)), text));
    // Switched back on at once, so that only the FindNext calls run without messages.
    showErrors = true;
    if (PollCancel()) {
      if (AskYesNo("Lezen directory afbreken")) break;
      // The question may have covered the progress text, so it is shown again and the counter's
      // place taken anew; the count goes on.
      counter = ShowReadProgress(text);
    }
  }
  CloseStatus();
  return true;
}

void PickDirectoryEntry(std::string& name) {
  const bool savedUpcase = upcaseKeys;
  upcaseKeys = true;
  const int column = host::TheConsole().CursorColumn();
  const int row = host::TheConsole().CursorRow();
  if (directoryListed) {
    bool present = false;
    name = PickFromList(directoryList, name, column, row, present).substr(0, 15);
  } else {
    name = EditLine(name, column, row, 12);
  }
  upcaseKeys = savedUpcase;
}

// Clears appendToList too, so a caller that wants to append must set it again after a release.
void ReleaseDirectoryList() {
  appendToList = false;
  if (directoryListed) {
    FreePickList(directoryList);
    directoryListed = false;
  }
}
