#include "dos/paths.h"

#include "dos/io_loop.h"
#include "host/file_system.h"
#include "screen/text_utils.h"

namespace {

std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : Trim(text)) {
    if (c != ' ') out += c;
  }
  return out;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The current directory of a drive (0 = the current drive), read again while
// the retry question says so; the drive's root when it cannot be read.
std::string CurrentDirectoryOf(char drive, const std::string& text) {
  std::string directory;
  if (!RepeatOperation(text,
                       [&] { return host::TheFileSystem().CurrentDirectory(drive, &directory); })) {
    directory = std::string(1, drive != 0 ? drive : host::TheFileSystem().CurrentDrive()) + ":\\";
  }
  return directory;
}

// Takes every "..\" out together with the component before it; under the
// root it only disappears. The part up to the ":" is never touched.
void ResolveParents(std::string& path) {
  size_t colon = path.find(':');
  size_t floor = colon == std::string::npos ? 0 : colon + 1;
  for (size_t at = path.find("..\\", floor); at != std::string::npos;
       at = path.find("..\\", floor)) {
    size_t end = at + 3;
    size_t separator = at > floor && path[at - 1] == '\\' ? at - 1 : at;
    size_t previous = separator > floor ? path.rfind('\\', separator - 1) : std::string::npos;
    if (previous == std::string::npos || previous < floor) {
      // Directly under the root (or with nothing before it).
      path.erase(at, end - at);
    } else {
      path.erase(previous + 1, end - previous - 1);
    }
  }
}

// Takes out every ".\" that is a whole component (a "." directory).
void RemoveCurrentDirectoryRefs(std::string& path) {
  for (size_t at = path.find(".\\"); at != std::string::npos; at = path.find(".\\", at)) {
    if (at == 0 || path[at - 1] == '\\' || path[at - 1] == ':') {
      path.erase(at, 2);
    } else {
      ++at;
    }
  }
}

}  // namespace

std::string ExpandPath(const std::string& spec) {
  std::string text = WithoutBlanks(spec);
  UpperCase(text);

  size_t colon = text.find(':');
  size_t p = colon == std::string::npos ? 0 : colon + 1;  // 1-based, 0 = none
  std::string base;
  if (p <= 1) {
    base = CurrentDirectoryOf(0, "Huidige dir.");
  } else if (p == 2) {
    base = CurrentDirectoryOf(text[0], std::string("Dir. schijf ") + text[0]);
  } else {
    base = text.substr(0, p);
  }
  text.erase(0, p);
  if (base.empty() || base.back() != '\\') base += '\\';

  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  if (text == "." || EndsWith(text, "..") || EndsWith(text, "\\.")) text += '\\';

  if (!text.empty() && text[0] == '\\') {
    size_t baseColon = base.find(':');
    text = (baseColon == std::string::npos ? std::string() : base.substr(0, baseColon + 1)) + text;
  } else {
    text = base + text;
  }

  ResolveParents(text);
  RemoveCurrentDirectoryRefs(text);
  if (text.empty() || text.back() == '\\') text += "*.*";
  return text;
}

namespace {

// Position (from 0) just behind the directory part: behind the last "\",
// "/" or ":" among the last 12 characters, else before those 12.
size_t FileNameStart(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && path.size() - i < 12) {
    char c = path[i - 1];
    if (c == '\\' || c == '/' || c == ':') break;
    --i;
  }
  return i;
}

}  // namespace

std::string ExtractDirectory(const std::string& path) {
  std::string text = WithoutBlanks(path);
  return text.substr(0, FileNameStart(text));
}

std::string ExtractFileName(const std::string& path) {
  std::string text = WithoutBlanks(path);
  return text.substr(FileNameStart(text));
}

std::string ForceExtension(const std::string& name, const std::string& extension) {
  std::string text = Trim(name);
  std::string ext = extension.substr(0, 4);
  // The name's extension: a "." in one of its last four positions, not the
  // first character, and not behind ".", "/", ":" or "\".
  size_t dot = text.rfind('.');
  bool hasExtension = dot != std::string::npos && dot + 4 >= text.size() && dot > 0 &&
                      std::string("./:\\").find(text[dot - 1]) == std::string::npos;
  if (!ext.empty() && ext[0] == '.') {
    text = (hasExtension ? text.substr(0, dot) : text) + ext;
  } else if (!hasExtension) {
    text += "." + ext.substr(0, 3);
  }
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

std::string ShortenPath(const std::string& path, int limit) {
  if (static_cast<int>(path.size()) <= limit) return path;
  size_t tail = path.rfind('\\');
  if (tail == std::string::npos) return path.substr(0, limit < 0 ? 0 : static_cast<size_t>(limit));
  while (tail > 0) {
    size_t longer = path.rfind('\\', tail - 1);
    if (longer == std::string::npos || limit < static_cast<int>(path.size() - longer) + 5) break;
    tail = longer;
  }
  return path.substr(0, 3) + "..." + path.substr(tail);
}

bool DirectoryExists(const std::string& path) {
  host::FileSystem& fs = host::TheFileSystem();
  std::string saved;
  RepeatOperation("Huidige directory", [&] { return fs.CurrentDirectory(0, &saved); });
  // A path on another drive changes that drive's current directory too: it
  // is put back as well.
  std::string text = WithoutBlanks(path);
  std::string otherSaved;
  if (text.size() >= 2 && text[1] == ':' &&
      UpperChar(static_cast<uint8_t>(text[0])) != fs.CurrentDrive()) {
    if (fs.CurrentDirectory(text[0], &otherSaved) != host::kDosOk) otherSaved.clear();
  }
  bool exists = fs.ChangeDirectory(path) == host::kDosOk;
  if (!otherSaved.empty()) fs.ChangeDirectory(otherSaved);
  RepeatOperation(saved, [&] { return fs.ChangeDirectory(saved); });
  return exists;
}
