// Cards to the WP-Shell clipboard: the current card, the file its file-name
// field names, and all cards in index order.

#include "flow/clipboard_export.h"

#include "cards/card_text.h"
#include "config/config_reader.h"
#include "config/index_defs.h"
#include "config/output_layout.h"
#include "config/settings.h"
#include "dos/data_file.h"
#include "dos/file_ops.h"
#include "dos/paths.h"
#include "flow/card_walk.h"
#include "index/index_file.h"
#include "output/wpshell_link.h"
#include "screen/keyboard.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"
#include "table/table.h"

namespace {

constexpr size_t kMaxName = 12;
constexpr size_t kExtensionAt = 8;  // "." goes before the ninth character
constexpr uint16_t kChunk = 255;
constexpr uint8_t kCardText = 3;
constexpr uint8_t kFileText = 1;

// The file name a field value gives: NAMEEXT as NAME.EXT (blanks around
// either part dropped). Empty when the value would name a file outside the
// table's directory: a path separator, a drive or a name of dots only.
std::string FieldFileName(const std::string& value) {
  std::string name = value.substr(0, kMaxName);
  std::string base = Trim(name.substr(0, kExtensionAt));
  std::string extension =
      name.size() > kExtensionAt ? Trim(name.substr(kExtensionAt)) : std::string();
  if (!extension.empty()) base += "." + extension;
  if (base.find_first_of("\\/:") != std::string::npos) return std::string();
  if (base.find_first_not_of('.') == std::string::npos) return std::string();
  return base;
}

}  // namespace

void SaveCardToClipboard() {
  ClipboardReplace(std::string());
  CopyCardToClipboard(cardClipboardLayout);
  if (clipboardFileField != 0) AppendFieldFile();
}

void AppendFieldFile() {
  std::string name = FieldFileName(ReadField(mainTable, clipboardFileField));
  if (name.empty()) return;
  std::string path = ExtractDirectory(tablePath) + name;
  if (!FileExists(path)) return;
  DataFile file;
  if (!OpenFile(file, path, 1)) return;
  int64_t left = FileSizeOf(file);
  clipboardDataType = kFileText;
  char buffer[kChunk];
  while (left > 0) {
    uint16_t count =
        ReadBlocks(file, -1, left < kChunk ? static_cast<uint16_t>(left) : kChunk, buffer);
    if (count == 0) break;
    ClipboardAppend(std::string(buffer, count));
    left -= count;
  }
  CloseFile(file);
  clipboardDataType = kCardText;
}

void CopyListToClipboard() {
  CardWalk walk;
  pageNumber = 0;
  uint32_t count = 0;
  walk.First();
  ClipboardReplace(std::string());
  autoSaveCard = false;
  CardCounter counter("Kaarten naar prikbord: ");
  counter.Show();
  while (walk.OnCard()) {
    counter.Write(++count);
    ++pageNumber;  // a page number in the layout's texts counts the cards
    CopyCardToClipboard(listClipboardLayout);
    if (clipboardFileField != 0) AppendFieldFile();
    walk.Next();
    if (PollCancel()) {
      if (AskYesNo("Schrijven op prikbord afbreken")) break;
      counter.Show();
    }
  }
  walk.Restore();
  CloseStatus();
}
