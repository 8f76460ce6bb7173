#include "support/fault_fs.h"

#include "host/drives_names.h"

namespace {

// DOS wildcard match of one text against a pattern, character by character:
// "*" any run (also empty), "?" any one character; case-insensitive.
bool GlobMatches(const char* pattern, const char* text) {
  if (*pattern == '\0') return *text == '\0';
  if (*pattern == '*')
    return GlobMatches(pattern + 1, text) || (*text != '\0' && GlobMatches(pattern, text + 1));
  if (*text == '\0') return false;
  char p = *pattern >= 'a' && *pattern <= 'z' ? static_cast<char>(*pattern - 32) : *pattern;
  char t = *text >= 'a' && *text <= 'z' ? static_cast<char>(*text - 32) : *text;
  return (p == '?' || p == t) && GlobMatches(pattern + 1, text + 1);
}

}  // namespace

bool FaultPatternMatches(const std::string& pattern, const std::string& path) {
  std::string normal = path;
  for (char& c : normal) {
    if (c == '/') c = '\\';
  }
  if (pattern.find_first_of("\\:") != std::string::npos)
    return GlobMatches(pattern.c_str(), normal.c_str());
  size_t cut = normal.find_last_of("\\:");
  std::string last = cut == std::string::npos ? normal : normal.substr(cut + 1);
  return GlobMatches(pattern.c_str(), last.c_str());
}

FaultFileSystem::FaultFileSystem() : FileSystemWrapper(host::TheFileSystem()) {}
FaultFileSystem::FaultFileSystem(host::FileSystem& base) : FileSystemWrapper(base) {}

void FaultFileSystem::Fail(FsOp op, const std::string& pattern, int code, int times) {
  rules_.push_back({op, pattern, code, times});
}

void FaultFileSystem::FailAfter(int after, FsOp op, const std::string& pattern, int code,
                                int times) {
  rules_.push_back({op, pattern, code, times, after});
}

void FaultFileSystem::Clear() { rules_.clear(); }

int FaultFileSystem::Calls(FsOp op, const std::string& pattern) const {
  int n = 0;
  for (const Call& call : calls_) {
    if (call.op == op && FaultPatternMatches(pattern, call.path)) ++n;
  }
  return n;
}

int FaultFileSystem::Check(FsOp op, const std::string& path) {
  calls_.push_back({op, path});
  for (Rule& rule : rules_) {
    if (rule.op != op || rule.times == 0 || !FaultPatternMatches(rule.pattern, path)) continue;
    if (rule.after > 0) {
      --rule.after;
      continue;
    }
    if (rule.times > 0) --rule.times;
    return rule.code;
  }
  return -1;
}

std::string FaultFileSystem::PathOf(host::FileHandle handle) const {
  for (const auto& [h, path] : handles_) {
    if (h == handle) return path;
  }
  return std::string();
}

int FaultFileSystem::Open(const std::string& path, host::OpenMode mode, host::FileHandle* handle) {
  int code = Check(FsOp::kOpen, path);
  if (code >= 0) return code;
  code = target().Open(path, mode, handle);
  if (code == host::kDosOk) handles_.emplace_back(*handle, path);
  return code;
}

int FaultFileSystem::Create(const std::string& path, host::FileHandle* handle) {
  int code = Check(FsOp::kCreate, path);
  if (code >= 0) return code;
  code = target().Create(path, handle);
  if (code == host::kDosOk) handles_.emplace_back(*handle, path);
  return code;
}

int FaultFileSystem::Read(host::FileHandle handle, void* buffer, size_t count, size_t* done) {
  int code = Check(FsOp::kRead, PathOf(handle));
  if (code == host::kDosDiskRead) {
    *done = 0;
    return host::kDosOk;
  }
  if (code >= 0) {
    *done = 0;
    return code;
  }
  return target().Read(handle, buffer, count, done);
}

int FaultFileSystem::Write(host::FileHandle handle, const void* buffer, size_t count,
                           size_t* done) {
  int code = Check(FsOp::kWrite, PathOf(handle));
  if (code == host::kDosDiskWrite) {
    *done = 0;
    return host::kDosOk;
  }
  if (code >= 0) {
    *done = 0;
    return code;
  }
  return target().Write(handle, buffer, count, done);
}

int FaultFileSystem::Seek(host::FileHandle handle, int64_t position) {
  int code = Check(FsOp::kSeek, PathOf(handle));
  return code >= 0 ? code : target().Seek(handle, position);
}

int FaultFileSystem::Size(host::FileHandle handle, int64_t* size) {
  int code = Check(FsOp::kSize, PathOf(handle));
  return code >= 0 ? code : target().Size(handle, size);
}

void FaultFileSystem::Abandon(host::FileHandle handle) {
  target().Abandon(handle);
  for (auto it = handles_.begin(); it != handles_.end(); ++it) {
    if (it->first == handle) {
      handles_.erase(it);
      break;
    }
  }
}

int FaultFileSystem::Close(host::FileHandle handle) {
  std::string path = PathOf(handle);
  int code = Check(FsOp::kClose, path);
  if (code >= 0) return code;
  code = target().Close(handle);
  for (auto it = handles_.begin(); it != handles_.end(); ++it) {
    if (it->first == handle) {
      handles_.erase(it);
      break;
    }
  }
  return code;
}

int FaultFileSystem::Delete(const std::string& path) {
  int code = Check(FsOp::kDelete, path);
  return code >= 0 ? code : target().Delete(path);
}

int FaultFileSystem::FollowName(host::FileHandle handle, bool* replaced) {
  int code = Check(FsOp::kFollowName, PathOf(handle));
  if (code >= 0) {
    *replaced = false;
    return code;
  }
  return target().FollowName(handle, replaced);
}

int FaultFileSystem::FindFirst(const std::string& spec, uint8_t attr, host::FindData* data) {
  lastSearch_ = spec;
  int code = Check(FsOp::kFindFirst, spec);
  return code >= 0 ? code : target().FindFirst(spec, attr, data);
}

int FaultFileSystem::FindNext(host::FindData* data) {
  int code = Check(FsOp::kFindNext, lastSearch_);
  return code >= 0 ? code : target().FindNext(data);
}

int FaultFileSystem::CurrentDirectory(char letter, std::string* directory) {
  std::string name = letter == 0 ? std::string() : std::string(1, letter) + ":";
  int code = Check(FsOp::kCurrentDirectory, name);
  return code >= 0 ? code : target().CurrentDirectory(letter, directory);
}

int FaultFileSystem::ChangeDirectory(const std::string& path) {
  int code = Check(FsOp::kChangeDirectory, path);
  return code >= 0 ? code : target().ChangeDirectory(path);
}
