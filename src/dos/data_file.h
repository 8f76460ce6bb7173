#pragma once
// Block-structured files (the dBASE table, memo and index files). Every
// position and count is in blocks of the file's block size. Each operation
// repeats its DOS call as CheckIoResult (dos/io_result.h) asks and returns
// the negation of lastFailed (or the number of blocks moved).

#include <cstdint>
#include <string>

#include "host/file_system.h"

enum class FileMode { kClosed, kReadWrite };

struct DataFile {
  host::FileHandle handle = 0;
  FileMode mode = FileMode::kClosed;
  uint16_t blockSize = 128;
  std::string path;  // the name exactly as the caller gave it (at most 79)
};

// Opens an existing file for reading and writing (read only when writing is
// refused). blockSize 0 means 128. Message: the path alone.
bool OpenFile(DataFile& file, const std::string& name, uint16_t blockSize);
// Opens an existing file for reading only. As OpenFile otherwise.
bool OpenFileToRead(DataFile& file, const std::string& name, uint16_t blockSize);
// Creates the file or truncates it. Message prefix "Creëer ".
bool CreateFile(DataFile& file, const std::string& name, uint16_t blockSize);
// As CreateFile, but an existing file is replaced only after AskReplace
// answers Ja. A refusal returns false with lastFailed false.
bool CreateFileConfirm(DataFile& file, const std::string& name, uint16_t blockSize);

// Reads count blocks at block position (position < 0: at the current
// position). Answers the number of blocks read; no block at all is error 100,
// fewer than count is not an error. Access denied (5) is retried silently
// twice, with a beep of 150 Hz for 15 ms and a pause of 180 ms each.
// Message prefix "Lezen ".
uint16_t ReadBlocks(DataFile& file, int64_t position, uint16_t count, void* buffer);
// Writes count blocks at block position (< 0: at the current position);
// fewer than count is error 101. Access denied as for ReadBlocks. Message
// prefix "Schrijven naar ".
uint16_t WriteBlocks(DataFile& file, int64_t position, uint16_t count, const void* buffer);

// One read of up to bytes bytes at byte position, without a message, a
// retry or a change of the error state (lastError, lastFailed): for reading
// ahead, where a failure only means that the bytes are read again, the
// usual way, when they are needed. Answers the DOS code; *got is the number
// of bytes read (0 at the end of the file, which is no failure here).
int TryReadAt(DataFile& file, int64_t position, size_t bytes, void* buffer, size_t* got);

// When the open file was last written and whether it may be written
// through it (host::FileSystem::Status), without a message, a retry or a
// change of the error state; false when the host cannot tell.
bool FileStatusOf(const DataFile& file, host::FileStatus& status);

// The file's size in whole blocks (a partial last block not counted); -1 when
// the size could not be read (shown with the prefix "Lezen ").
int64_t FileSizeOf(DataFile& file);

// Cuts the file to its first blocks blocks through its own handle, which
// keeps any lock it holds. Message prefix "Schrijven naar ".
bool TruncateFile(DataFile& file, int64_t blocks);

// Lets an open file follow its name (host::FileSystem::FollowName): when
// another station deleted the file and made a new one under the same name,
// the file is reopened on the new one; *replaced (when given) tells whether
// that happened. When the new file cannot be opened, the file stays on the
// old one and the failure is shown with the prefix "Lezen ". A closed file
// is left alone.
bool FollowFileName(DataFile& file, bool* replaced = nullptr);

// Closes the file (nothing when it is closed). Message prefix "Sluit ".
void CloseFile(DataFile& file);

std::string FileNameOf(const DataFile& file);
