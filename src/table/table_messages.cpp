// The table module's messages and the small pieces shared by its readers.

#include "dos/data_file.h"
#include "dos/error_text.h"
#include "table/table.h"
#include "screen/text_utils.h"
#include "table/table_bytes.h"

namespace {

// The table the user named directly: the paths it is opened by (upper-cased)
// and the path shown for it, and the messages of the run given once.
struct ViewedTable {
  std::vector<std::string> paths;
  std::string shown;
};
ViewedTable viewed;
ViewedMessages viewedMessages;

std::string Upper(std::string text) {
  for (char& c : text) c = char(UpperChar(uint8_t(c)));
  return text;
}

// The path without its extension.
std::string Stem(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t separator = path.find_last_of("\\:");
  return dot == std::string::npos || (separator != std::string::npos && dot < separator)
             ? path
             : path.substr(0, dot);
}

}  // namespace

void ViewTable(const std::vector<std::string>& paths, const std::string& shownPath) {
  if (shownPath != viewed.shown) ResetViewedMessages();
  viewed.paths.clear();
  for (const std::string& path : paths) viewed.paths.push_back(Upper(Stem(path)));
  viewed.shown = shownPath;
}

bool IsViewedTable(const std::string& path) {
  const std::string stem = Upper(Stem(path));
  for (const std::string& viewedStem : viewed.paths)
    if (stem == viewedStem) return true;
  return false;
}

std::string ShownTablePath(const std::string& path) {
  if (!IsViewedTable(path)) return path;
  const size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  return Stem(viewed.shown) + extension;
}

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
