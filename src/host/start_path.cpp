#include "host/start_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "host/drives_host_names.h"
#include "host/drives_names.h"
#include "host/file_system.h"

namespace host {
namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool HasConfigOrTableEnding(const std::string& path) {
  std::string upper = Upper(path);
  return EndsWith(upper, ".CFG") || EndsWith(upper, ".DEF") || EndsWith(upper, ".DBF");
}

// path made absolute against the working directory, "." and ".." left in.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return path;
  std::string cwd = buffer;
  if (cwd.back() != '/') cwd += '/';
  return cwd + path;
}

// The file path names: as given, then with each ending appended.
std::string FindFile(const std::string& path) {
  if (IsRegularFile(path)) return path;
  for (const char* ending : {".CFG", ".DEF", ".DBF", ".cfg", ".def", ".dbf"}) {
    if (IsRegularFile(path + ending)) return path + ending;
  }
  return std::string();
}

// Why the configuration start names cannot be opened by its name (see
// StartPath::refusal); empty when it can.
std::string Refusal(const StartPath& start) {
  const bool blank = start.name.find(' ') != std::string::npos || HasRefusedCharacter(start.name);
  if (!blank && OtherCaseEntries(start.directory, start.name).empty()) return std::string();
  return "De naam van het configuratiebestand " + start.hostPath +
         (blank ? " heeft een spatie of een teken dat DOS weigert"
                : " verschilt alleen in hoofdletters van een ander bestand in die map") +
         "; geef het een andere naam.";
}

}  // namespace

StartPath ResolveStartPath(const std::string& parameter) {
  StartPath start;
  start.name = parameter;
  if (parameter.empty()) return start;
  std::string found = FindFile(parameter);
  if (!found.empty()) {
    char* real = ::realpath(found.c_str(), nullptr);
    start.hostPath = real != nullptr ? real : Absolute(found);
    std::free(real);
    // The name the user gave: a symbolic link keeps its own name.
    std::string absolute = Absolute(found);
    size_t slash = absolute.rfind('/');
    std::string directory = slash == 0 ? "/" : absolute.substr(0, slash);
    real = ::realpath(directory.c_str(), nullptr);
    start.directory = real != nullptr ? real : directory;
    std::free(real);
    start.name = absolute.substr(slash + 1);
    start.kind =
        EndsWith(Upper(found), ".DBF") ? StartPath::Kind::kTable : StartPath::Kind::kConfiguration;
    if (start.kind == StartPath::Kind::kConfiguration) start.refusal = Refusal(start);
    return start;
  }
  bool slashInside = parameter.find('/', 1) != std::string::npos;
  bool hostLooking = slashInside || (parameter[0] == '/' && HasConfigOrTableEnding(parameter));
  if (!hostLooking) return start;
  std::string dos = TheFileSystem().DosPathGivingDrive(Absolute(parameter));
  if (dos.empty()) {
    // Outside every drive: the name as DOS would write it.
    dos = Upper(parameter);
    for (char& c : dos) {
      if (c == '/') c = '\\';
    }
  }
  start.kind = StartPath::Kind::kMissing;
  start.name = dos;
  return start;
}

bool EnterDirectory(const std::string& directory) {
  if (::chdir(directory.c_str()) != 0) return false;
  FileSystem& fs = TheFileSystem();
  std::string dos = fs.DosPathGivingDrive(directory);
  if (dos.empty()) return false;
  return fs.SetCurrentDrive(dos[0]) == kDosOk && fs.ChangeDirectory(dos) == kDosOk;
}

}  // namespace host
