#include "dos/data_file.h"

#include "dos/shown_names.h"

#include "dos/file_ops.h"
#include "dos/io_loop.h"
#include "host/clock.h"
#include "screen/beep.h"
#include "screen/message_box.h"

namespace {

constexpr uint16_t kDefaultBlockSize = 128;
constexpr int kFileNotOpen = 103;
const char kCreatePrefix[] =
    "Cre\x89"
    "er ";

// The message text of an operation on file: prefix and the file's name as
// the user knows it, made when there is something to report.
auto Named(const char* prefix, const DataFile& file) {
  return [prefix, &file] { return prefix + ShownFileName(file.path); };
}

void Assign(DataFile& file, const std::string& name, uint16_t blockSize) {
  file.path = name;
  file.blockSize = blockSize == 0 ? kDefaultBlockSize : blockSize;
}

// One open or create attempt: marks the record open on success and closed
// on failure.
template <typename Call>
int OpenAttempt(DataFile& file, Call call) {
  host::FileHandle handle = 0;
  int code = call(&handle);
  if (code == host::kDosOk) {
    file.handle = handle;
    file.mode = FileMode::kReadWrite;
  } else {
    file.mode = FileMode::kClosed;
  }
  return code;
}

// The loop of ReadBlocks and WriteBlocks around one transfer attempt, which
// answers a DOS code and sets the number of blocks moved. Access denied (what
// a lock of another station gives) is tried again twice without a message.
// The message text (prefix and path) is made only when there is something
// to report, so that a transfer that works costs no heap text.
template <typename Transfer>
uint16_t BlockLoop(DataFile& file, const char* prefix, Transfer transfer) {
  uint16_t moved = 0;
  int attempts = 0;
  for (;;) {
    ++attempts;
    int code = transfer(&moved);
    if (code == host::kDosAccessDenied) {
      if (attempts < 5) {
        Beep(150, 15);
        host::Delay(180);
        ++attempts;
        continue;
      }
      ++attempts;
    }
    std::string text = code == host::kDosOk ? std::string() : prefix + ShownFileName(file.path);
    if (CheckIoResult(static_cast<uint8_t>(code), text)) break;
  }
  return lastFailed ? 0 : moved;
}

int SeekBlock(DataFile& file, int64_t position) {
  if (position < 0) return host::kDosOk;
  if (position > INT64_MAX / file.blockSize) return host::kDosInvalidFunction;
  return host::TheFileSystem().Seek(file.handle, position * file.blockSize);
}

}  // namespace

std::string FileNameOf(const DataFile& file) { return file.path; }

namespace {

bool OpenIn(DataFile& file, const std::string& name, uint16_t blockSize, host::OpenMode mode) {
  Assign(file, name, blockSize);
  return RepeatOperation(Named("", file), [&] {
    return OpenAttempt(file, [&](host::FileHandle* handle) {
      return host::TheFileSystem().Open(file.path, mode, handle);
    });
  });
}

}  // namespace

bool OpenFile(DataFile& file, const std::string& name, uint16_t blockSize) {
  return OpenIn(file, name, blockSize, host::OpenMode::kReadWrite);
}

bool OpenFileToRead(DataFile& file, const std::string& name, uint16_t blockSize) {
  return OpenIn(file, name, blockSize, host::OpenMode::kRead);
}

bool CreateFile(DataFile& file, const std::string& name, uint16_t blockSize) {
  Assign(file, name, blockSize);
  return RepeatOperation(Named(kCreatePrefix, file), [&] {
    return OpenAttempt(file, [&](host::FileHandle* handle) {
      return host::TheFileSystem().Create(file.path, handle);
    });
  });
}

bool CreateFileConfirm(DataFile& file, const std::string& name, uint16_t blockSize) {
  if (FileExists(name) && !AskReplace(name)) {
    lastFailed = false;
    return false;
  }
  return CreateFile(file, name, blockSize);
}

uint16_t ReadBlocks(DataFile& file, int64_t position, uint16_t count, void* buffer) {
  return BlockLoop(file, "Lezen ", [&](uint16_t* moved) {
    *moved = 0;
    if (file.mode == FileMode::kClosed) return kFileNotOpen;
    int code = SeekBlock(file, position);
    size_t bytes = 0;
    if (code == host::kDosOk)
      code =
          host::TheFileSystem().Read(file.handle, buffer, size_t{count} * file.blockSize, &bytes);
    *moved = static_cast<uint16_t>(bytes / file.blockSize);
    // Nothing at all is a read error; fewer blocks than asked are not.
    if (code == host::kDosOk && *moved == 0 && count > 0) code = host::kDosDiskRead;
    return code;
  });
}

uint16_t WriteBlocks(DataFile& file, int64_t position, uint16_t count, const void* buffer) {
  return BlockLoop(file, "Schrijven naar ", [&](uint16_t* moved) {
    *moved = 0;
    if (file.mode == FileMode::kClosed) return kFileNotOpen;
    int code = SeekBlock(file, position);
    size_t bytes = 0;
    if (code == host::kDosOk)
      code =
          host::TheFileSystem().Write(file.handle, buffer, size_t{count} * file.blockSize, &bytes);
    *moved = static_cast<uint16_t>(bytes / file.blockSize);
    if (code == host::kDosOk && *moved < count) code = host::kDosDiskWrite;
    return code;
  });
}

int TryReadAt(DataFile& file, int64_t position, size_t bytes, void* buffer, size_t* got) {
  *got = 0;
  if (file.mode == FileMode::kClosed) return kFileNotOpen;
  int code = host::TheFileSystem().Seek(file.handle, position);
  if (code == host::kDosOk) code = host::TheFileSystem().Read(file.handle, buffer, bytes, got);
  if (code != host::kDosOk) *got = 0;
  return code;
}

bool FileStatusOf(const DataFile& file, host::FileStatus& status) {
  return file.mode != FileMode::kClosed &&
         host::TheFileSystem().Status(file.handle, &status) == host::kDosOk;
}

int64_t FileSizeOf(DataFile& file) {
  int64_t size = 0;
  bool ok = RepeatOperation(Named("Lezen ", file), [&] {
    if (file.mode == FileMode::kClosed) return kFileNotOpen;
    return host::TheFileSystem().Size(file.handle, &size);
  });
  if (!ok) return -1;
  return size / file.blockSize;
}

bool TruncateFile(DataFile& file, int64_t blocks) {
  return RepeatOperation(Named("Schrijven naar ", file), [&] {
    if (file.mode == FileMode::kClosed) return kFileNotOpen;
    if (blocks < 0 || blocks > INT64_MAX / file.blockSize) return int{host::kDosInvalidFunction};
    return host::TheFileSystem().Truncate(file.handle, blocks * file.blockSize);
  });
}

bool FollowFileName(DataFile& file, bool* replaced) {
  bool followed = false;
  // Called before every look at a shared file: the message text is made
  // only when there is something to report.
  for (;;) {
    followed = false;
    int code = file.mode == FileMode::kClosed
                   ? host::kDosOk
                   : host::TheFileSystem().FollowName(file.handle, &followed);
    std::string text = code == host::kDosOk ? std::string() : "Lezen " + ShownFileName(file.path);
    if (CheckIoResult(static_cast<uint8_t>(code), text)) break;
  }
  if (replaced != nullptr) *replaced = followed;
  return !lastFailed;
}

void CloseFile(DataFile& file) {
  if (file.mode == FileMode::kClosed) return;
  if (!RepeatOperation(Named("Sluit ", file),
                       [&] { return host::TheFileSystem().Close(file.handle); }))
    host::TheFileSystem().Abandon(file.handle);
  file.mode = FileMode::kClosed;
}
