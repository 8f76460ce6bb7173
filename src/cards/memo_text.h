#pragma once
// The memo buffer that holds the text of one memo at a time, and the cutting
// of memo text into lines for the card, list and output layouts.

#include <cstdint>

#include "cards/short_text.h"

// Size of the memo buffer in bytes (default 2048).
extern uint16_t memoBufferSize;

// The buffer, allocated (zero-filled, memoBufferSize bytes) on first need;
// nullptr until then.
char* MemoBuffer();
// Allocates the buffer when it does not exist yet (a table with memo fields
// was opened, a memo field was added to a layout).
void EnsureMemoBuffer();
// Frees the buffer and records the new size; the next need allocates it again.
void SetMemoBufferSize(uint16_t size);

// Reads the memo of field `field` of slot `slot` (of the record held for that
// slot) into the buffer. Returns its length, the end mark 26 included; 0 for
// no memo.
int LoadMemoText(int slot, int field);

// The next line of the memo text in the buffer from position (0-based, moved
// on): up to width characters, ending at a carriage return (used up) or the
// end mark 26; a soft return (141) reads as a blank, line feeds are skipped.
// With wrap, a full line is cut after its last blank and position moved back
// to the word that did not fit. The memo has ended when position >= length or
// the byte at position is 26 (see MemoEnded).
FieldText NextMemoLine(int& position, int length, int width, bool wrap);
bool MemoEnded(int position, int length);

// Frees the buffer and puts the size back to 2048 (for tests and the reset).
void ResetMemoBuffer();
