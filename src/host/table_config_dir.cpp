#include "host/table_config_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// Makes path and the directories above it.
bool MakeDirectories(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// The entry of directory whose name is name in any case; empty when none.
std::string EntryInAnyCase(const std::string& directory, const std::string& name) {
  for (const std::string& entry : Entries(directory)) {
    if (::strcasecmp(entry.c_str(), name.c_str()) == 0) return entry;
  }
  return std::string();
}

// An index file's extension: IXn, Inn or nnn (the index's field number).
bool IsIndexFileName(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 4) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  char a = name[dot + 1], b = name[dot + 2], c = name[dot + 3];
  return (a == 'I' || a == 'i' || digit(a)) && (b == 'X' || b == 'x' || digit(b)) && digit(c);
}

bool ReadSmallFile(const std::string& path, std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char buffer[256];
  size_t n = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  text.assign(buffer, n);
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes bytes to path through a temporary file renamed over it.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
  std::string temporary = path + ".new";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

// A symbolic link at link to target, replacing whatever link was there.
bool LinkTo(const std::string& link, const std::string& target) {
  char buffer[4096];
  ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
  if (n >= 0 && std::string(buffer, static_cast<size_t>(n)) == target) return true;
  ::unlink(link.c_str());
  return ::symlink(target.c_str(), link.c_str()) == 0;
}

std::string CacheRoot() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  std::string cache = xdg != nullptr ? xdg : "";
  if (cache.empty() || cache[0] != '/') {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return std::string();
    cache = std::string(home) + "/.cache";
  }
  return cache + "/nolk";
}

}  // namespace

bool PrepareTableConfigDir(const std::string& tablePath, const std::string& name,
                           const std::vector<ConfigFile>& configs, std::string& directory,
                           std::string& error) {
  struct stat table;
  if (::stat(tablePath.c_str(), &table) != 0) {
    error = "Het bestand " + tablePath + " kan niet gevonden worden.";
    return false;
  }
  std::string root = CacheRoot();
  std::string tableName = BaseName(tablePath);
  directory = root + "/" + name + "-" + PathHash(tablePath);
  if (root.empty() || !MakeDirectories(directory)) {
    error = "Kan de map " + (root.empty() ? std::string("~/.cache/nolk") : directory) +
            " niet aanmaken.";
    return false;
  }
  bool linked = LinkTo(directory + "/" + name + ".DBF", tablePath);
  std::string tableDirectory = DirectoryOf(tablePath);
  std::string memo = EntryInAnyCase(tableDirectory, Stem(tableName) + ".DBT");
  if (!memo.empty())
    linked = linked && LinkTo(directory + "/" + name + ".DBT", tableDirectory + "/" + memo);
  if (!linked) {
    error = "Kan in de map " + directory + " geen verwijzing naar " + tableName + " maken.";
    return false;
  }
  char stampText[64];
  std::snprintf(stampText, sizeof stampText, "%lld %lld.%09ld\n",
                static_cast<long long>(table.st_size), static_cast<long long>(table.st_mtim.tv_sec),
                static_cast<long>(table.st_mtim.tv_nsec));
  std::string stampPath = directory + "/stamp", oldStamp;
  if (!ReadSmallFile(stampPath, oldStamp) || oldStamp != stampText) {
    for (const std::string& name : Entries(directory)) {
      if (IsIndexFileName(name)) ::unlink((directory + "/" + name).c_str());
    }
  }
  bool written = true;
  for (const ConfigFile& config : configs) {
    std::string configPath = directory + "/" + config.name, oldConfig;
    bool same = false;
    if (std::FILE* file = std::fopen(configPath.c_str(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) oldConfig.append(buffer, n);
      std::fclose(file);
      same = oldConfig == config.bytes;
    }
    written = written && (same || ReplaceFile(configPath, config.bytes));
  }
  if (!written || (oldStamp != stampText && !ReplaceFile(stampPath, stampText))) {
    error = "Kan de configuratie in de map " + directory + " niet schrijven.";
    return false;
  }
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

}  // namespace host
