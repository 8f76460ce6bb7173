#include "support/temp_drive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempDrive::TempDrive(const std::string& currentDirectory) {
  std::string pattern = (std::filesystem::temp_directory_path() / "nolk-drive-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  root_ = made != nullptr ? made : pattern;
  std::string cwd = root_;
  if (!currentDirectory.empty()) {
    MakeHostDirectory(currentDirectory);
    cwd = HostPath(currentDirectory);
  }
  fs_ = std::make_unique<host::Scoped<host::DosFileSystem>>("C=" + root_, cwd);
}

TempDrive::~TempDrive() {
  fs_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TempDrive::HostPath(const std::string& relative) const {
  return root_ + "/" + relative;
}

void TempDrive::WriteHostFile(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path path = HostPath(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDrive::ReadHostFile(const std::string& relative) const {
  std::ifstream in(HostPath(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDrive::HostFileExists(const std::string& relative) const {
  return std::filesystem::exists(HostPath(relative));
}

void TempDrive::MakeHostDirectory(const std::string& relative) const {
  std::filesystem::create_directories(HostPath(relative));
}
