/*
 * Handles DOS names and paths purely as text, without asking the disk. Names are checked against
 * the 8.3 and device rules, or laid out as fixed fields so that a wildcard match becomes a
 * comparison position by position. SplitDosPath leaves "." and ".." among the components, and
 * NormaliseComponents resolves them as a separate step.
 */
#include "host/drives_names.h"

#include <cstring>

namespace host {

// Works on its own copy and ignores the locale, so bytes above 127 pass through unchanged.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

namespace {

bool IsNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the string's closing zero, so a zero character must be ruled out first.
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// The 11 characters of a directory entry: 8 of name, 3 of extension, blank
// padded; "*" turns the rest of its field into "?".
std::string EntryFields(const std::string& text) {
  std::string name = text;
  std::string ext;
  size_t dot = text.find('.');
  if (dot != std::string::npos) {
    name = text.substr(0, dot);
    ext = text.substr(dot + 1);
  }
  auto field = [](const std::string& part, size_t width) {
    std::string out;
    for (char c : part) {
      if (out.size() == width) break;
      if (c == '*') {
        out.append(width - out.size(), '?');
        break;
      }
      out += c;
    }
    out.append(width - out.size(), ' ');
    return out;
  };
  return UpperAscii(field(name, 8) + field(ext, 3));
}

}  // namespace

bool IsShortName(const std::string& name) {
  size_t dot = name.find('.');
  std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  // A dot needs an extension behind it. A second dot lands in ext and fails the character test
  // there, as in "A.B.C".
  if (dot != std::string::npos && ext.empty()) return false;
  for (char c : base) {
    if (!IsNameCharacter(c)) return false;
  }
  for (char c : ext) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

bool WildcardMatches(const std::string& pattern, const std::string& name) {
  std::string p = EntryFields(pattern);
  std::string n = EntryFields(name);
  for (size_t i = 0; i < p.size(); ++i) {
    // Only a "?" of the pattern is a wildcard. The pattern "*" leaves its extension field blank,
    // so it matches KLANT but not KLANT.DBF.
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

DosPathParts SplitDosPath(const std::string& path) {
  DosPathParts parts;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':' &&
      ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'))) {
    parts.drive = UpperAscii(rest.substr(0, 1))[0];
    rest = rest.substr(2);
  }
  // Judged after the drive is taken off: "C:DATA" has a drive but is relative to that drive's
  // current directory.
  parts.absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::string component;
  auto finish = [&]() {
    if (component.empty()) return;
    // "." and ".." must survive the trimming of dots. A longer run such as "..." is trimmed to
    // nothing and dropped.
    if (component != "." && component != "..") {
      while (!component.empty() && component.back() == '.') component.pop_back();
    }
    if (!component.empty()) parts.components.push_back(component);
    component.clear();
  };
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      finish();
    } else {
      component += c;
    }
  }
  // The last component has no separator behind it to finish it.
  finish();
  return parts;
}

std::vector<std::string> NormaliseComponents(const std::vector<std::string>& components) {
  std::vector<std::string> out;
  for (const std::string& c : components) {
    if (c == ".") continue;
    if (c == "..") {
      // A ".." with nothing before it disappears, so a, "..", "..", b gives just b. A relative
      // path loses its leading ".." in the same way.
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(c);
  }
  return out;
}

bool HasRefusedCharacter(const std::string& component) {
  for (char c : component) {
    // The cast keeps bytes above 127 from looking negative, and so like control characters, where
    // char is signed. The first test also catches a zero, which strchr would match.
    if (static_cast<unsigned char>(c) < 32 || std::strchr("*?|<>\"+=;,[]", c) != nullptr)
      return true;
  }
  return false;
}

std::string DeviceName(const std::string& component) {
  std::string upper = UpperAscii(component);
  // "LPT1:" opens the device as "LPT1" does.
  if (!upper.empty() && upper.back() == ':') upper.pop_back();
  // The whole component is compared, so "CON.TXT" is no device.
  if (upper == "CON" || upper == "NUL" || upper == "PRN" || upper == "AUX") return upper;
  if (upper.size() == 4 && upper[3] >= '1' && upper[3] <= '9' && upper.compare(0, 3, "LPT") == 0)
    return upper;
  if (upper.size() == 4 && upper[3] >= '1' && upper[3] <= '4' && upper.compare(0, 3, "COM") == 0)
    return upper;
  return std::string();
}

}  // namespace host
