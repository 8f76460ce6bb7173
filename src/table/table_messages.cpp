// The table module's messages and the small pieces shared by its readers.

#include "dos/data_file.h"
#include "dos/error_text.h"
#include "dos/shown_names.h"
#include "table/table.h"
#include "screen/text_utils.h"
#include "table/table_bytes.h"

namespace {

// The table the user named directly: the path shown for it, and the
// messages of the run given once.
std::string viewedShown;
ViewedMessages viewedMessages;

}  // namespace

void ViewTable(const std::vector<std::string>& paths, const std::string& shownPath) {
  if (shownPath != viewedShown) ResetViewedMessages();
  viewedShown = shownPath;
  ShowFilesAs(paths, shownPath);
}

bool IsViewedTable(const std::string& path) { return HasShownName(path); }

std::string ShownTablePath(const std::string& path) { return ShownFileName(path); }

ViewedMessages& TheViewedMessages() { return viewedMessages; }
void ResetViewedMessages() { viewedMessages = ViewedMessages{}; }

bool FirstViewedMessage(bool& given) {
  const bool first = !given;
  given = true;
  return first;
}

void ReportTableError(int kind, int32_t number, const Table& table) {
  const char* first = kind == 1 ? "Kaart " : "Veldnummer ";
  const char* second = kind == 1 ? " bestaat niet." : " buiten bereik.";
  ReportError(first + std::to_string(number) + " van " + ShownTablePath(FileNameOf(table.file)) +
              second);
}

void ReportDamagedTable(const std::string& path) {
  ReportError("Bestand " + path + " is beschadigd.");
}

std::string DescriptorName(const uint8_t* descriptor) {
  size_t length = 0;
  while (length < 10 && descriptor[length] != 0) ++length;
  while (length > 0 && descriptor[length - 1] < 33) --length;
  return std::string(reinterpret_cast<const char*>(descriptor), length);
}

FieldDef DeletionFlagField() {
  FieldDef def;
  def.name = "*";
  def.type = 'C';
  def.offset = 0;
  def.width = 1;
  def.decimals = 0;
  return def;
}
