/*
 * Translates between host paths and DOS paths. Towards DOS, a host path is split into components,
 * matched against the drive roots and spelled out below the deepest root that holds it, with
 * CanSayEntry judging each component. Towards the host, FindBelow walks DOS components down from a
 * directory. Both directions rely on OtherCaseEntries to notice names that differ only in case.
 * Nothing is remembered between calls, so an answer reflects the disk at the moment of asking.
 */
#include "host/drives_host_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "host/cp437.h"
#include "host/drives_names.h"
#include "host/file_system.h"

namespace host {
namespace {

// The longest directory DOS says ("C:\DATA\KAART"): a "\" and a full 8.3
// name behind it still fit the program's 79 characters of a path.
constexpr size_t kMaxDirectoryText = 66;

// A file's own name as DOS opens it as given (see the header).
bool IsFileNameAsGiven(const std::string& name) {
  // A final dot has to be refused because SplitDosPath strips it: "KLANT." would come back as
  // KLANT and name another file.
  if (name.empty() || name[0] == '.' || name.back() == '.') return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) > 127) return false;
  }
  // HasRefusedCharacter lets blank, "\" and ":" through, so they are looked for here.
  if (name.find_first_of(" \\:") != std::string::npos || HasRefusedCharacter(name)) return false;
  return DeviceName(name).empty();
}

// The drives of roots that hold the components of a host path, deepest
// first, as (depth of the root, letter).
std::vector<std::pair<size_t, char>> DrivesHolding(const std::map<char, std::string>& roots,
                                                   const std::vector<std::string>& components) {
  std::vector<std::pair<size_t, char>> drives;
  for (const auto& [letter, root] : roots) {
    std::vector<std::string> rootParts = HostComponents(root);
    // This also keeps std::equal from reading past the end of components.
    if (rootParts.size() > components.size()) continue;
    if (!std::equal(rootParts.begin(), rootParts.end(), components.begin())) continue;
    drives.emplace_back(rootParts.size(), letter);
  }
  // Equal depths fall back on the letter, which makes the choice repeatable. With C on "/", and D
  // and E both on "/home/a", the path "/home/a/x" gives (2, D), (2, E), (0, C).
  std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  return drives;
}

// The host directory made of the first count components, "/" for a count of 0. count must not
// exceed components.size().
std::string HostPrefix(const std::vector<std::string>& components, size_t count) {
  std::string dir = "/";
  for (size_t i = 0; i < count; ++i) dir = JoinHostPath(dir, components[i]);
  return dir;
}

// components[depth..] said below the root of drive letter (which holds
// components[..depth]); empty when DOS cannot say one of them.
std::string SayBelow(char letter, const std::vector<std::string>& components, size_t depth,
                     bool trailing) {
  std::string dir = HostPrefix(components, depth);
  std::string dos = std::string(1, letter) + ":\\";
  std::string directoryText = dos;
  for (size_t i = depth; i < components.size(); ++i) {
    std::string path = JoinHostPath(dir, components[i]);
    // The disk is asked only for a last component without a final "/"; one with more behind it
    // must be a directory.
    bool directory = i + 1 < components.size() || trailing || IsHostDirectory(path);
    if (!CanSayEntry(dir, components[i], directory)) return std::string();
    if (i > depth) dos += '\\';
    dos += UpperAscii(components[i]);
    // Only the directory part counts towards the limit: for the file "C:\DATA\KLANT.DBF" this
    // stays at "C:\DATA", 7 characters.
    if (directory) directoryText = dos;
    dir = path;
  }
  if (directoryText.size() > kMaxDirectoryText) return std::string();
  // The bare root already ends in "\", so it gets no second one.
  if (trailing && components.size() > depth) dos += '\\';
  return dos;
}

}  // namespace

std::vector<std::string> HostComponents(const std::string& path) {
  std::vector<std::string> components;
  std::string component;
  // The loop runs one step past the end, so that the last component is stored even without a "/"
  // behind it. Doubled slashes give empty components, which are dropped.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!component.empty()) components.push_back(component);
      component.clear();
    } else {
      component += path[i];
    }
  }
  return NormaliseComponents(components);
}

std::string JoinHostPath(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool IsHostDirectory(const std::string& hostPath) {
  // stat follows links, so a link to a directory counts as a directory.
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsHostDirectory(const std::string& hostPath, unsigned mode) {
  // The mode comes from lstat, which for a link describes the link and not its target; only a stat
  // can tell then.
  if (mode == 0 || S_ISLNK(mode)) return IsHostDirectory(hostPath);
  return S_ISDIR(mode);
}

std::vector<std::string> OtherCaseEntries(const std::string& dir, const std::string& name) {
  std::vector<std::string> matches;
  DIR* d = ::opendir(dir.c_str());
  // A directory that cannot be opened answers the same as one without a match.
  if (d == nullptr) return matches;
  const std::string upper = UpperAscii(name);
  while (dirent* e = ::readdir(d)) {
    if (name != e->d_name && UpperAscii(e->d_name) == upper) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  // readdir promises no order, so the names are sorted to give the same answer each time.
  std::sort(matches.begin(), matches.end());
  return matches;
}

int FindBelow(const std::string& dir, const std::vector<std::string>& components,
              std::string* hostPath, bool* exists, unsigned* mode) {
  *exists = false;
  if (mode != nullptr) *mode = 0;
  std::string at = dir;
  unsigned atMode = 0;  // the type bits of at as its lstat gave them; 0: not known
  for (size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    // Checked before each step down, so the entry found last may be a file. With no components at
    // all, dir is returned without this check.
    if (!IsHostDirectory(at, atMode)) return kDosPathNotFound;
    std::string entry = components[i];
    struct stat st;
    // Cleared so that a name found in another case leaves its type unknown, and the next round
    // asks stat instead of trusting the parent's bits.
    atMode = 0;
    // An exact name wins without a look through the directory. lstat also finds a link whose
    // target is gone, so that name counts as taken.
    if (::lstat(JoinHostPath(at, entry).c_str(), &st) == 0) {
      atMode = st.st_mode & S_IFMT;
    } else {
      std::vector<std::string> others = OtherCaseEntries(at, entry);
      // With "Klant" and "klant" on the disk, KLANT could mean either, so neither is picked.
      if (others.size() > 1) return last ? kDosAccessDenied : kDosPathNotFound;
      if (others.empty()) {
        if (!last) return kDosPathNotFound;
        *hostPath = JoinHostPath(at, UpperAscii(entry));
        // exists is still false here, which tells the caller that hostPath is only a place for a
        // new file.
        return kDosOk;
      }
      entry = others.front();
    }
    at = JoinHostPath(at, entry);
  }
  *hostPath = at;
  *exists = true;
  if (mode != nullptr) *mode = atMode;
  return kDosOk;
}

bool CanSayEntry(const std::string& dir, const std::string& name, bool directory) {
  if (directory ? !IsShortName(name) : !IsFileNameAsGiven(name)) return false;
  // A name that is not there says what DOS finds by it, as a new name does.
  struct stat st;
  if (::lstat(JoinHostPath(dir, name).c_str(), &st) != 0) return true;
  return OtherCaseEntries(dir, name).empty();
}

std::string SayHostPath(const std::map<char, std::string>& roots, const std::string& hostPath) {
  if (hostPath.empty() || hostPath[0] != '/') return std::string();
  // Noted before the split, which loses the final "/". The root "/" by itself does not count as
  // trailing.
  bool trailing = hostPath.size() > 1 && hostPath.back() == '/';
  std::vector<std::string> components = HostComponents(hostPath);
  for (const auto& [depth, letter] : DrivesHolding(roots, components)) {
    std::string said = SayBelow(letter, components, depth, trailing);
    if (!said.empty()) return said;
  }
  return std::string();
}

bool AnyDriveHolds(const std::map<char, std::string>& roots, const std::string& hostPath) {
  return !DrivesHolding(roots, HostComponents(hostPath)).empty();
}

char FreeDriveLetter(const std::map<char, std::string>& roots) {
  // A, B and C are never handed out.
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    if (roots.count(letter) == 0) return letter;
  }
  return 0;
}

std::string ShownOnDrives(const std::map<char, std::string>& roots, const std::string& hostPath) {
  std::vector<std::string> components = HostComponents(hostPath);
  auto drives = DrivesHolding(roots, components);
  std::string shown;
  if (drives.empty()) {
    Utf8TextToCp437(hostPath, shown);
    return shown;
  }
  auto [depth, letter] = drives.front();
  // The parent keeps its host spelling, because CanSayEntry looks it up on the disk.
  std::string parent = HostPrefix(components, depth);
  shown = std::string(1, letter) + ":";
  for (size_t i = depth; i < components.size(); ++i) {
    std::string name;
    Utf8TextToCp437(components[i], name);
    shown += '\\';
    // Every component is tested as a directory, the last one too, so a file name longer than 8.3
    // keeps its host case.
    shown += CanSayEntry(parent, components[i], true) ? UpperAscii(name) : name;
    parent = JoinHostPath(parent, components[i]);
  }
  // The loop adds nothing for the drive's root itself, which would leave "C:" instead of "C:\".
  if (components.size() == depth) shown += '\\';
  return shown;
}

}  // namespace host
