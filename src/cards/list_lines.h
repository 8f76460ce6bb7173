#pragma once
// List lines: one screen row per card, made of the values of the list
// layout's columns. The same line, built for a width of 30, is the index key
// of an index without a field.

#include "cards/short_text.h"

struct ListLayout;

// The display text of column n (from 1), dates in their display form.
FieldText ListColumnText(const ListLayout& layout, int n);

// The list line of the current card for width columns (at most 80): columns
// that start beyond width are left out; the line may run on past width up to
// 80 characters. All blanks when the current record cannot be read.
// Allocates nothing.
FieldText ListLineText(const ListLayout& layout, int width);

// Writes the list line at column 1 of row in the current attribute, after
// "* " (marked) or two blanks when the layout has a mark column.
void DrawListLine(const ListLayout& layout, bool marked, int row);
