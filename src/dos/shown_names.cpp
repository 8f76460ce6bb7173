#include "dos/shown_names.h"

#include "host/file_system.h"
#include "screen/text_utils.h"

namespace {

std::vector<std::string> stems;  // of the paths, upper-cased
std::string shownStem;

// The path without its extension.
std::string Stem(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t separator = path.find_last_of("\\:");
  return dot == std::string::npos || (separator != std::string::npos && dot < separator)
             ? path
             : path.substr(0, dot);
}

std::string UpperStem(const std::string& path) {
  std::string stem = Stem(path);
  UpperCase(stem);
  return stem;
}

}  // namespace

void ShowFilesAs(const std::vector<std::string>& paths, const std::string& shown) {
  stems.clear();
  for (const std::string& path : paths) stems.push_back(UpperStem(path));
  shownStem = Stem(shown);
}

bool HasShownName(const std::string& path) {
  const std::string stem = UpperStem(path);
  for (const std::string& known : stems)
    if (stem == known) return true;
  return false;
}

std::string ShownFileName(const std::string& path) {
  const std::string named = HasShownName(path) ? shownStem + path.substr(Stem(path).size()) : path;
  return host::TheFileSystem().ShownPath(named);
}
