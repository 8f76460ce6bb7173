#pragma once
// Reading ahead of a walk through an index whose pages lie all over the
// file (read_ahead.cpp).

#include <cstdint>

#include "index/index_file.h"

// Has the pages that a walk forward from the position path[0 .. depth)
// (path[0] the root, path[depth - 1] the page of the entry) comes to next
// read beforehand (ReadPagesAhead): the pages of the subtrees after the
// position are found level by level, the upper ones read as they are needed
// to find the lower ones, until the first `leaves` leaves are known, and
// each level is read in file order with few large reads. Shows nothing and
// changes neither the position nor what a walk finds; a page it cannot have
// is simply left to the walk. Answers the last leaf read ahead, in walk
// order (0: none), where the walk may read ahead again.
int32_t ReadAheadOfWalk(IndexFile& index, const IndexPathEntry* path, int depth, int leaves);
