#include "host/table_code_page.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <strings.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "host/file_system.h"

namespace host {
namespace {

std::optional<CodePage> overridePage;

// The first bytes of the regular file at path; empty when it cannot be read.
std::string FileStart(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buffer[256];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) text.assign(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

// The name in directory that equals name in any case; empty when none.
std::string NameInAnyCase(const std::string& directory, const std::string& name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), ::closedir);
  if (!dir) return {};
  while (const dirent* entry = ::readdir(dir.get()))
    if (::strcasecmp(entry->d_name, name.c_str()) == 0) return entry->d_name;
  return {};
}

}  // namespace

void SetCodePageOverride(std::optional<CodePage> page) { overridePage = page; }

std::optional<CodePage> CpgBeside(const std::string& hostPath) {
  // The file itself when it is no link (its directory as the path names
  // it), else the file the link leads to.
  std::string table = hostPath;
  struct stat st {};
  if (::lstat(hostPath.c_str(), &st) != 0) return std::nullopt;
  if (S_ISLNK(st.st_mode) || hostPath.empty() || hostPath[0] != '/') {
    char resolved[PATH_MAX];
    if (::realpath(hostPath.c_str(), resolved) == nullptr) return std::nullopt;
    table = resolved;
  }
  size_t slash = table.rfind('/');
  std::string directory = slash == 0 ? "/" : table.substr(0, slash);
  std::string stem = table.substr(slash + 1);
  size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.erase(dot);
  std::string name = NameInAnyCase(directory, stem + ".cpg");
  if (name.empty()) return std::nullopt;
  CodePage page = kCp437;
  if (!ParseCpgText(FileStart(directory + "/" + name), page)) return std::nullopt;
  return page;
}

CodePage ChooseTableCodePage(const std::string& path, uint8_t languageDriver) {
  if (overridePage) return *overridePage;
  std::string hostPath;
  if (TheFileSystem().HostPath(path, &hostPath) == kDosOk) {
    if (std::optional<CodePage> page = CpgBeside(hostPath)) return *page;
  }
  return CodePageOfLanguageDriver(languageDriver);
}

}  // namespace host
