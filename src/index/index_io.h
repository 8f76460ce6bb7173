#pragma once
// Record transfers of an index file through its DataFile: one record of
// pageSize bytes at a time, record p at byte p * pageSize.

#include <cstdint>
#include <string>

#include "index/index_file.h"

bool CreateIndexFile(IndexFile& index, const std::string& path);
bool OpenIndexFile(IndexFile& index, const std::string& path);
void CloseIndexFile(IndexFile& index);
// Empties the open file through its own handle, which keeps its lock.
bool EmptyIndexFile(IndexFile& index);
// Reads / writes record `number` (index.pageSize bytes).
bool ReadIndexRecord(IndexFile& index, int32_t number, uint8_t* buffer);
bool WriteIndexRecord(IndexFile& index, int32_t number, const uint8_t* buffer);
// Takes the file for this station alone while it stays open; false when
// another station holds it (or the file system has no locks).
bool LockIndexFile(IndexFile& index);
// Whole records in the file; -1 when the size cannot be had.
int32_t IndexRecordsInFile(IndexFile& index);
// The path the file was opened with.
std::string IndexPath(const IndexFile& index);
