#include "index/index_io.h"

#include <algorithm>
#include <limits>

#include "dos/data_file.h"
#include "host/file_system.h"

bool CreateIndexFile(IndexFile& index, const std::string& path) {
  return CreateFile(index.file, path, index.pageSize);
}

bool OpenIndexFile(IndexFile& index, const std::string& path) {
  return OpenFile(index.file, path, index.pageSize);
}

void CloseIndexFile(IndexFile& index) { CloseFile(index.file); }

bool EmptyIndexFile(IndexFile& index) { return TruncateFile(index.file, 0); }

bool ReadIndexRecord(IndexFile& index, int32_t number, uint8_t* buffer) {
  return ReadBlocks(index.file, number, 1, buffer) == 1;
}

bool WriteIndexRecord(IndexFile& index, int32_t number, const uint8_t* buffer) {
  return WriteBlocks(index.file, number, 1, buffer) == 1;
}

bool LockIndexFile(IndexFile& index) {
  bool got = false;
  return host::TheFileSystem().LockExclusive(index.file.handle, &got) == host::kDosOk && got;
}

int32_t IndexRecordsInFile(IndexFile& index) {
  return int32_t(std::min<int64_t>(FileSizeOf(index.file), std::numeric_limits<int32_t>::max()));
}

std::string IndexPath(const IndexFile& index) { return FileNameOf(index.file); }
