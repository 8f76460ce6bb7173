#pragma once
// Building an index file anew from the table, and the key source that
// delivers each record's key.

#include <string>

#include "index/index_file.h"

// During a build: whether the key source wants the current record indexed.
// During a key entry: whether the text in the field is a key of the index.
extern bool keyValid;

// The key source: called with currentRecord set, it sets currentKey to that
// record's key (never empty while the record exists) and keyValid; beyond the
// last record it sets currentKey to the empty text, which ends the build.
using KeySource = void (*)();
void InstallKeySource(KeySource source);

// Makes the index file at path from every record the key source delivers,
// with the "Opbouw index " counter and the cancel question. On success the
// file is open as with OpenIndex; a cancelled or failed build leaves no file.
bool BuildIndex(IndexFile& index, const std::string& path, int keyLength);
