#pragma once
// Loading a tree bottom-up from pairs in index order, into an index file
// just made by MakeIndex. The shape of the tree is fixed by the number of
// pairs before the first one is read: all leaves on one level, every page
// but the root holding 5 to 10 items, the pages as full as that allows.
// Pages are numbered in the order they are finished (a page right after its
// last child), so the leaves lie in key order in the file, and they are
// written in that order in large transfers.

#include <cstdint>
#include <functional>

#include "index/index_file.h"
#include "index/key_sort.h"

enum class LoadResult { kDone, kStopped, kFailed };

// Levels of a tree of `pairs` pairs as LoadTree makes it.
int LoadedTreeDepth(int64_t pairs);

// Writes the `count` pairs that `next` gives (in index order) as the pages
// of index, and leaves index as AddKey would have left it after adding them
// (recordsInFile, workRoot, changeCounter). `keepGoing` is asked now and
// then: false stops the load (kStopped, the file incomplete). kFailed when
// `next` failed or a page could not be written (index.ok false).
LoadResult LoadTree(IndexFile& index, int64_t count, const std::function<bool(SortedKey*)>& next,
                    const std::function<bool()>& keepGoing);
