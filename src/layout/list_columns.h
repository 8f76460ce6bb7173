#pragma once
// The list layout as a list line is drawn from it: the columns and the mark
// column. The configuration reader fills it (config/list_layout.h);
// ListLineText and DrawListLine (cards/list_lines.h) draw it.

#include <cstdint>

#include "layout/field_list.h"

struct TableSlot;

struct ListColumn {
  uint8_t fieldNumber = 0;    // field in the slot's table
  uint16_t recordOffset = 0;  // from the field's descriptor
  uint8_t recordWidth = 0;    // the field's width in the record
  char kind = 0;              // C D L M N
  uint8_t gap = 0;            // blank columns before the column
  uint8_t width = 0;          // columns of the value
  uint8_t decimals = 0;       // numbers: decimals; dates: the date form
  bool align = false;         // start at the running sum of widths and gaps
  uint8_t slot = 0;           // 0 or 6
};

struct ListLayout {
  TableSlot* slots = nullptr;     // tableSlots
  FieldList<ListColumn> columns;  // capacity 0: no list layout
  bool markColumn = false;        // lines start with a two-character mark column

  bool Exists() const { return columns.capacity > 0; }
};
