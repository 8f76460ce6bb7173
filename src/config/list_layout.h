#pragma once
// The list layout: the columns of a list line. Built from the configuration
// lines of sections 62 (header) and 63 (columns and their attributes); drawn
// by ListLineText and DrawListLine (cards/list_lines.h).
//
// Line forms:
//   62  count,mark                 count 0: ignored; above 75: "Veldnummer
//                                  <count> buiten bereik." and no layout;
//                                  mark not 0: a two-character mark column
//   63  %1 NAME      ,slot         a column (name padded to 10 characters)
//       %2 gap  %3 width  %4 decimals  %5 align (yes/no)  %255 normalise again

#include <cstdint>
#include <string>

#include "cards/field_list.h"
#include "cards/table_slots.h"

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

extern ListLayout listLayout;

// Each returns false when the configuration reader must reject the line.
bool StartListLayout(const std::string& line);
bool ListLine(int subNumber, const std::string& line);

// Frees the columns and empties the record.
void FreeListLayout();

// The clean-up every column gets when it is added (and on sub-number 255).
void NormaliseListColumn(ListColumn& column);
