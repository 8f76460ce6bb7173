#pragma once
// Walking an index ahead of the cards a walk hands out (flow/card_walk.h):
// steps that show nothing, so that a walk can learn the entries it will
// come to before it comes to them.

#include <cstddef>
#include <cstdint>

#include "index/index_file.h"

// One step forward as NextKey takes it, but without any message or
// question. A step that NextKey could not take without one (past the
// greatest key, damage, a page the file layer does not give at the first
// attempt, a changed page that would have to be written to make room) is
// not taken: the answer is false and the position, currentKey,
// currentRecord and indexOk are as before, so that NextKey from there does
// what the step does, with its messages at that moment. A step onto an
// entry with record number 0 (no card) is not taken either.
bool NextKeyQuietly(IndexFile& index);

// Where NextKeysQuietly puts the entries it lands on: the key of entry i at
// keys + i * keyStride (keyLengths[i] characters, keyStride at least the
// index's key length) and its record number in records[i].
struct EntryList {
  char* keys = nullptr;
  std::size_t keyStride = 0;
  uint8_t* keyLengths = nullptr;
  int32_t* records = nullptr;
};
// Up to count steps as NextKeyQuietly takes them, one after the other,
// until one is not taken; the entries landed on go to entries. Answers how
// many were taken; the position, currentKey and currentRecord are then as
// after that many NextKeyQuietly. The items that follow in the page of the
// position are taken without a step of their own. Where the file holds the
// whole index and the host keeps a view of it, the steps read the file's
// pages themselves instead of the cache (file_walk.h).
int NextKeysQuietly(IndexFile& index, int count, const EntryList& entries);

// Has the pages that a walk forward from the current position comes to next
// read beforehand (ReadPagesAhead): the pages of the subtrees after the
// position are found level by level, the upper ones read as they are needed
// to find the lower ones, until the first `leaves` leaves are known, and
// each level is read in file order with few large reads. Shows nothing and
// changes neither the position nor what a walk finds; a page it cannot have
// is simply left to the walk. Answers the last leaf read ahead, in walk
// order (0: none), where the walk may read ahead again.
int32_t ReadAheadOfWalk(IndexFile& index, int leaves);
