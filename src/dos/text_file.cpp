#include "dos/text_file.h"

#include "dos/file_ops.h"
#include "dos/io_loop.h"
#include "host/drives_names.h"
#include "screen/message_box.h"
#include "screen/text_utils.h"

namespace {

// Bytes read ahead.
constexpr size_t kBufferSize = 4096;
// Bytes collected before they are written to a file: a long print run goes
// to the disk in few large writes.
constexpr size_t kWriteBufferSize = 256 * 1024;
constexpr char kLineEnd[] = "\r\n";
constexpr char kCtrlZ = 0x1A;
constexpr int kFileNotOpen = 103;
constexpr int kNotOpenForInput = 104;
constexpr int kNotOpenForOutput = 105;
const char kCreatePrefix[] =
    "Cre\x89"
    "er ";

void Start(TextFile& file, const std::string& name, bool output) {
  file.path = name;
  file.output = output;
  file.buffer.clear();
  if (output) file.buffer.reserve(kWriteBufferSize + kBufferSize);
  file.bufferPos = 0;
  file.atEnd = false;
  file.device = false;
}

template <typename Call>
bool OpenLoop(TextFile& file, const std::string& text, Call call) {
  return RepeatOperation(text, [&] {
    host::FileHandle handle = 0;
    int code = call(&handle);
    file.open = code == host::kDosOk;
    if (file.open) file.handle = handle;
    return code;
  });
}

// Makes sure a byte is buffered unless the file has ended. A failed read is
// reported (with the retry question where it applies); giving up ends the
// file. Answers false when no byte is left.
bool FillBuffer(TextFile& file) {
  if (file.bufferPos < file.buffer.size()) return true;
  if (file.atEnd) return false;
  file.buffer.assign(kBufferSize, '\0');
  file.bufferPos = 0;
  size_t got = 0;
  bool ok = RepeatOperation(FileNameOf(file), [&] {
    return host::TheFileSystem().Read(file.handle, file.buffer.data(), kBufferSize, &got);
  });
  file.buffer.resize(ok ? got : 0);
  if (file.buffer.empty()) file.atEnd = true;
  return !file.atEnd;
}

// The next byte, or -1 at the end of the file (a Ctrl-Z ends it too).
int NextByte(TextFile& file) {
  if (!FillBuffer(file)) return -1;
  char c = file.buffer[file.bufferPos];
  if (c == kCtrlZ) {
    file.atEnd = true;
    file.buffer.clear();
    file.bufferPos = 0;
    return -1;
  }
  ++file.bufferPos;
  return static_cast<unsigned char>(c);
}

int PeekByte(TextFile& file) {
  if (!FillBuffer(file)) return -1;
  char c = file.buffer[file.bufferPos];
  return c == kCtrlZ ? -1 : static_cast<unsigned char>(c);
}

// Writes what is buffered; a short write is code 101.
bool Flush(TextFile& file) {
  if (file.buffer.empty()) return true;
  bool ok = RepeatOperation(file.path, [&] {
    size_t done = 0;
    int code =
        host::TheFileSystem().Write(file.handle, file.buffer.data(), file.buffer.size(), &done);
    file.buffer.erase(0, done);
    if (code == host::kDosOk && !file.buffer.empty()) code = host::kDosDiskWrite;
    return code;
  });
  // What could not be written after giving up is dropped, so that it is not
  // reported again at every following write.
  file.buffer.clear();
  return ok;
}

bool CheckOpen(TextFile& file, bool output) {
  if (file.open && file.output == output) return true;
  int code = !file.open ? kFileNotOpen : (output ? kNotOpenForOutput : kNotOpenForInput);
  CheckIoResult(static_cast<uint8_t>(code), FileNameOf(file));
  return false;
}

bool IsDeviceName(const std::string& name) {
  if (name.size() >= 5) return false;
  std::string upper = name;
  UpperCase(upper);
  for (const char* device : {"CON", "NUL", "COM1", "COM2", "LPT1", "LPT2", "LPT3"}) {
    if (upper == device) return true;
  }
  return false;
}

}  // namespace

std::string FileNameOf(const TextFile& file) { return file.path; }

bool OpenTextFile(TextFile& file, const std::string& name) {
  Start(file, name, false);
  return OpenLoop(file, FileNameOf(file), [&](host::FileHandle* handle) {
    return host::TheFileSystem().Open(file.path, host::OpenMode::kRead, handle);
  });
}

bool CreateTextFile(TextFile& file, const std::string& name) {
  Start(file, name, true);
  const std::vector<std::string> components = host::SplitDosPath(name).components;
  file.device = !components.empty() && !host::DeviceName(components.back()).empty();
  return OpenLoop(file, kCreatePrefix + FileNameOf(file), [&](host::FileHandle* handle) {
    return host::TheFileSystem().Create(file.path, handle);
  });
}

bool CreateTextFileConfirm(TextFile& file, const std::string& name) {
  if (!IsDeviceName(name) && FileExists(name) && !AskReplace(name)) {
    lastFailed = false;
    return false;
  }
  return CreateTextFile(file, name);
}

bool ReadTextLine(TextFile& file, std::string& line, bool trim, size_t maxLength) {
  line.clear();
  if (!CheckOpen(file, false)) return false;
  // A read below that fails (and is given up) sets lastFailed again.
  CheckIoResult(0, FileNameOf(file));
  if (PeekByte(file) < 0) return false;
  for (;;) {
    int c = NextByte(file);
    if (c < 0) break;
    if (c == '\r') {
      if (PeekByte(file) == '\n') NextByte(file);
      break;
    }
    if (c == '\n') break;
    // A longer line is cut; the rest of it is skipped.
    if (line.size() < maxLength) line += static_cast<char>(c);
  }
  if (trim) line = TrimRight(line);
  return !lastFailed;
}

// A device gets what is buffered at once, a file when the buffer is full.
bool WriteBuffered(TextFile& file) {
  if (file.device ? !file.buffer.empty() : file.buffer.size() >= kWriteBufferSize)
    return Flush(file);
  return CheckIoResult(0, file.path);
}

void SetTextCodePage(TextFile& file, host::CodePage page) {
  if (!file.open || !file.output || !file.device) return;
  Flush(file);
  host::TheFileSystem().SetTextCodePage(file.handle, page);
}

bool WriteText(TextFile& file, std::string_view text) {
  if (!CheckOpen(file, true)) return false;
  file.buffer += text;
  return WriteBuffered(file);
}

bool WriteTextLine(TextFile& file, std::string_view text) {
  if (!CheckOpen(file, true)) return false;
  file.buffer += text;
  file.buffer += kLineEnd;
  return WriteBuffered(file);
}

bool CloseTextFile(TextFile& file) {
  if (!file.open) return true;
  bool flushed = !file.output || Flush(file);
  // Given up (Afbreken): what the handle holds goes, a print job unsent.
  if (!RepeatOperation("Sluit " + FileNameOf(file),
                       [&] { return host::TheFileSystem().Close(file.handle); }))
    host::TheFileSystem().Abandon(file.handle);
  file.open = false;
  file.buffer.clear();
  file.bufferPos = 0;
  if (!flushed) lastFailed = true;
  return !lastFailed;
}
