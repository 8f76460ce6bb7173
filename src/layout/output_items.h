#pragma once
// An output layout as a card becomes plain text through it, for the printer
// or the WP-Shell clipboard. The configuration reader fills the layouts
// (config/output_layout.h); cards/card_text.h renders them.

#include <cstdint>
#include <optional>
#include <string>

#include "layout/field_list.h"

struct TableSlot;

struct OutputItem {
  uint8_t fieldNumber = 0;                // field in the slot's table; 0 = deletion flag
  uint16_t recordOffset = 0;              // from the field's descriptor
  uint8_t recordWidth = 0;                // the field's width in the record
  char kind = 0;                          // C D L M N
  std::optional<std::string> textBefore;  // CR LF between its lines; at most 255
  uint8_t width = 0;                      // columns of the value (a memo: of each line)
  uint8_t decimals = 0;                   // numbers: decimals; dates: date form; memos: lines
  bool align = false;                     // pad to the sum of the widths before it first
  bool leaveOutWhenEmpty = false;
  std::optional<std::string> textAfter;
  uint8_t slot = 0;  // 0 (main table) or 6 (formula fields)
};

struct OutputLayout {
  TableSlot* slots = nullptr;   // tableSlots once a header was read
  FieldList<OutputItem> items;  // capacity 0: the layout is empty

  bool Exists() const { return items.capacity > 0; }
};
