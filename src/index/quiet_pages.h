#pragma once
// Inside the index module: the quiet state of NextKeyQuietly
// (index_ahead.h), in which the page cache and the walk show nothing. A
// page is then read with one attempt and no message, damage is noted in
// indexOk and indexFaults without its message, and no changed page is
// written: an operation that would need any of that fails instead.

#include "index/index_file.h"

extern bool quietPages;
// Pages read from an index file one by one, and pages that came with the
// page before them in the file (read ahead), since the program started: a
// walk that reads more pages one by one than in file order reads ahead of
// itself (ReadAheadOfWalk).
extern int64_t pagesReadAlone;
extern int64_t pagesReadInOrder;

// ReportIndexDamage, or while quietPages only its effect on indexOk and
// indexFaults (the damage is reported when the step is taken again).
void NoteIndexDamage(IndexFile& file);
