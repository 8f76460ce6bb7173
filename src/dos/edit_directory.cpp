#include "dos/edit_directory.h"

#include <cstdlib>

#include "dos/paths.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/text_utils.h"
#include "screen/video.h"

namespace {

// A typed directory as a full upper-case path without the "*.*" the path
// expansion gives a directory, and without a final "\" except at a root.
std::string FullDirectory(std::string text) {
  if (!text.empty() && text.back() == ':') text += '.';
  text = ExpandPath(text);
  UpperCase(text);
  if (text.size() >= 3 && text.compare(text.size() - 3, 3, "*.*") == 0)
    text.resize(text.size() - 3);
  if (text.size() > 1 && text.back() == '\\' && text[text.size() - 2] != ':') text.pop_back();
  return text;
}

// The nearest existing directory at or above path: the last component is
// dropped until the rest exists; a root is kept.
std::string NearestExisting(std::string path) {
  while (!DirectoryExists(path)) {
    size_t slash = path.rfind('\\');
    if (slash == std::string::npos) break;
    std::string parent = path.substr(0, slash);
    if (!parent.empty() && parent.back() == ':') {
      if (slash + 1 == path.size()) break;  // the root itself is missing
      parent += '\\';
    }
    path = FullDirectory(parent);
  }
  return path;
}

}  // namespace

std::string EditDirectory(const std::string& defaultPath, int column, int row, int width) {
  std::string prepared = defaultPath.substr(0, 79);
  if (!prepared.empty() && prepared.back() == ':') prepared += '.';
  prepared = Trim(prepared);
  if (prepared.empty()) prepared.push_back('.');

  std::string proposal = FullDirectory(prepared);
  std::string answer;
  bool cancelled = false;
  for (;;) {
    proposal = NearestExisting(proposal);
    answer = EditLine(proposal, column, row, width);
    if (IsCancelKey()) {
      cancelled = true;
      break;
    }
    answer = FullDirectory(Trim(answer));
    if (DirectoryExists(answer)) break;
    proposal = answer;
  }

  WriteAt(PadTo(answer, std::abs(width)), column, row);
  if (answer.empty() || answer.back() != '\\') answer += '\\';
  return cancelled ? prepared : answer;
}
