#pragma once
// Inside the index module: NextKeysQuietly's walk over the pages as the
// file holds them, for when the file is the whole index: the cache holds
// no changed page of it and no other station changes it (single-user
// mode), and the host reads it from a view of the file in memory. Each
// page comes with one read that shows nothing (TryReadAt), past the page
// cache, so that a walk through a large index whose pages lie all over the
// file costs a copy of each page instead of a search in the cache, an
// unpacking into a slot and reading the file ahead in large pieces.

#include "index/index_ahead.h"
#include "index/index_file.h"

// Takes up to count steps as NextKeysQuietly does, with the same checks:
// a step that would need a message (past the greatest key, damage, a page
// the file does not give at the first attempt) or that lands on record 0
// is not taken, and the position is then as after the last step taken.
// Answers the steps taken, or -1 (nothing done) when the walk cannot read
// the file instead of the cache: multi-user mode, no position, no view of
// the file, or changed pages of the file in the cache.
int WalkFile(IndexFile& index, int count, const EntryList& entries);
