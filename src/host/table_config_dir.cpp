#include "host/table_config_dir.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "host/drives_host_names.h"
#include "host/own_directory.h"

namespace host {
namespace {

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string Stem(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// FNV-1a, 64 bits: enough to tell two tables of the same name apart.
std::string PathHash(const std::string& path) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : path) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

// The entry of directory whose name is name in any case (name itself when
// it is there, else the first other-case one by name); empty when none.
// Names are found as the drives find them (host/drives_host_names.h).
std::string EntryInAnyCase(const std::string& directory, const std::string& name) {
  struct stat entry;
  if (::lstat(JoinHostPath(directory, name).c_str(), &entry) == 0) return name;
  std::vector<std::string> others = OtherCaseEntries(directory, name);
  return others.empty() ? std::string() : others.front();
}

// Whether name is one of the index files of the table named stem: the
// table's name with the extension IXn, Inn or nnn (the index's field
// number).
bool IsIndexFileName(const std::string& name, const std::string& stem) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 4 ||
      ::strcasecmp(name.substr(0, dot).c_str(), stem.c_str()) != 0)
    return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  char a = name[dot + 1], b = name[dot + 2], c = name[dot + 3];
  return (a == 'I' || a == 'i' || digit(a)) && (b == 'X' || b == 'x' || digit(b)) && digit(c);
}

constexpr const char* kStampName = "stamp";

// The table directory made ready in this run, held open so that no other
// directory can take its inode: files in it are opened without following
// links, but for its own links.
struct Guarded {
  OwnDirectory directory;
  std::vector<std::string> links;
} guarded;

// The directory the cache lies in: $XDG_CACHE_HOME, else ~/.cache; empty
// when neither is an absolute path.
std::string CacheBase() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string cache = xdg != nullptr ? xdg : "";
  if (cache.empty() || cache[0] != '/') {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::string();
    cache = std::string(home) + "/.cache";
  }
  while (cache.size() > 1 && cache.back() == '/') cache.pop_back();
  return cache;
}

// Removes what is in the table directory under a name Nolk gives but is
// not what Nolk put there (a link, a pipe), and with staleIndexes every
// index file of the table. Nothing else is touched.
bool ClearDirectory(const OwnDirectory& dir, const std::string& name,
                    const std::vector<ConfigFile>& configs, bool staleIndexes) {
  bool ok = true;
  for (const std::string& entry : dir.Names()) {
    bool index = IsIndexFileName(entry, name);
    bool own = index || entry == kStampName;
    for (const ConfigFile& config : configs) own = own || entry == config.name;
    if (own && ((index && staleIndexes) || !dir.IsRegularFile(entry))) ok = dir.Remove(entry) && ok;
  }
  return ok;
}

}  // namespace

bool OpensWithoutLinks(const std::string& hostPath) {
  if (guarded.links.empty()) return false;
  size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return false;
  struct stat directory;
  if (::stat(slash == 0 ? "/" : hostPath.substr(0, slash).c_str(), &directory) != 0 ||
      directory.st_dev != guarded.directory.device() ||
      directory.st_ino != guarded.directory.inode())
    return false;
  std::string name = hostPath.substr(slash + 1);
  for (const std::string& link : guarded.links) {
    if (name == link) return false;
  }
  return true;
}

bool PrepareTableConfigDir(const std::string& tablePath, const std::string& name,
                           const std::vector<ConfigFile>& configs, std::string& directory,
                           std::string& error) {
  struct stat table;
  if (::stat(tablePath.c_str(), &table) != 0) {
    error = "Het bestand " + tablePath + " kan niet gevonden worden.";
    return false;
  }
  std::string base = CacheBase();
  if (base.empty()) {
    error = "Kan de map ~/.cache/nolk niet aanmaken.";
    return false;
  }
  OwnDirectory cache, root, dir;
  if (!cache.OpenBase(base, error) || !root.OpenOwn(cache, "nolk", error) ||
      !dir.OpenOwn(root, name + "-" + PathHash(tablePath), error))
    return false;
  directory = dir.path();

  // The links, made anew and leading to the user's table and memo file.
  std::string tableName = BaseName(tablePath);
  std::string tableDirectory = DirectoryOf(tablePath);
  std::string tableLink = name + ".DBF";
  bool linked = dir.LinkAnew(tableLink, tablePath, table.st_dev, table.st_ino);
  // The memo file of either family: dBASE (.DBT) or FoxPro (.FPT).
  std::vector<std::string> links = {tableLink};
  for (const char* extension : {".DBT", ".FPT"}) {
    std::string memo = EntryInAnyCase(tableDirectory, Stem(tableName) + extension);
    std::string memoLink = name + extension;
    links.push_back(memoLink);
    struct stat memoFile;
    if (memo.empty()) {
      linked = linked && dir.Remove(memoLink);
    } else {
      std::string memoPath = tableDirectory + "/" + memo;
      linked = linked && ::stat(memoPath.c_str(), &memoFile) == 0 &&
               dir.LinkAnew(memoLink, memoPath, memoFile.st_dev, memoFile.st_ino);
    }
  }
  if (!linked) {
    error = "Kan in de map " + directory + " geen verwijzing naar " + tableName + " maken.";
    return false;
  }

  // ctime cannot be set back by a user: any rewrite of the table shows.
  char stampText[128];
  std::snprintf(stampText, sizeof stampText, "%ju %ju %lld %lld.%09ld %lld.%09ld\n",
                static_cast<uintmax_t>(table.st_dev), static_cast<uintmax_t>(table.st_ino),
                static_cast<long long>(table.st_size), static_cast<long long>(table.st_mtim.tv_sec),
                static_cast<long>(table.st_mtim.tv_nsec),
                static_cast<long long>(table.st_ctim.tv_sec),
                static_cast<long>(table.st_ctim.tv_nsec));
  std::string oldStamp;
  bool stale = !dir.Read(kStampName, oldStamp, sizeof stampText) || oldStamp != stampText;
  bool written = ClearDirectory(dir, name, configs, stale);
  for (const ConfigFile& config : configs) {
    std::string old;
    bool same = dir.Read(config.name, old, config.bytes.size() + 1) && old == config.bytes;
    written = written && (same || dir.Replace(config.name, config.bytes));
  }
  if (!written || (stale && !dir.Replace(kStampName, stampText))) {
    error = "Kan de configuratie in de map " + directory + " niet schrijven.";
    return false;
  }
  guarded.directory = std::move(dir);
  guarded.links = links;
  return true;
}

bool WriteNewFile(const std::string& path, const std::string& bytes, std::string& error) {
  std::string existing = EntryInAnyCase(DirectoryOf(path), BaseName(path));
  if (!existing.empty()) {
    error = "Het bestand " + DirectoryOf(path) + "/" + existing + " bestaat al.";
    return false;
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == EEXIST ? "Het bestand " + path + " bestaat al."
                            : "Kan het bestand " + path + " niet aanmaken.";
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(path.c_str());
    error = "Kan het bestand " + path + " niet schrijven.";
    return false;
  }
  return true;
}

bool WriteNewFiles(const std::vector<ConfigFile>& files, std::string& error) {
  for (const ConfigFile& file : files) {
    std::string existing = EntryInAnyCase(DirectoryOf(file.name), BaseName(file.name));
    if (!existing.empty()) {
      error = "Het bestand " + DirectoryOf(file.name) + "/" + existing + " bestaat al.";
      return false;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (WriteNewFile(files[i].name, files[i].bytes, error)) continue;
    for (size_t j = 0; j < i; ++j) ::unlink(files[j].name.c_str());
    return false;
  }
  return true;
}

}  // namespace host
