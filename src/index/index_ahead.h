#pragma once
// Walking an index ahead of the cards a walk hands out (flow/card_walk.h):
// steps that show nothing, so that a walk can learn the entries it will
// come to before it comes to them.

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
