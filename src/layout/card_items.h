#pragma once
// The card layout as the card screen draws it: the fields with their
// positions and kinds, and the screen image of the card's background. The
// configuration reader fills it (config/card_layout.h); ShowCardFields
// (cards/card_screen.h) and the main screen draw it.

#include <cstdint>
#include <string>
#include <vector>

#include "host/console.h"
#include "layout/field_list.h"

struct TableSlot;

inline constexpr int kMaxCardRows = 23;

struct CardItem {
  uint8_t fieldNumber = 0;    // field in the slot's table; 0 = deletion flag
  uint16_t recordOffset = 0;  // where the field lies in its record
  uint8_t recordWidth = 0;    // the field's width in the record
  uint8_t column = 0;         // screen position of the value
  uint8_t row = 0;
  uint8_t screenWidth = 0;  // columns the value occupies
  uint8_t decimals = 0;     // numbers: decimals; memos: screen rows; dates: the date form
  uint8_t labelColumn = 0;  // the label on the background (stored only)
  uint8_t labelRow = 0;
  uint8_t labelLength = 0;
  char hotKey = 0;       // stored only
  char kind = 0;         // C D L M N T, or F H I K O P R U X
  char attribute41 = 0;  // stored only
  char attribute42 = 0;  // stored only
  std::string text44;    // stored only (44 and 51 may carry a path)
  std::string text51;
  std::string text52;
  std::string text45;
  bool isProtected = false;  // stored only
  bool attribute71 = false;  // stored only
  uint8_t order = 0;         // stored only
  uint8_t slot = 0;          // 0 (main table) or 6 (formula fields)
};

struct CardLayout {
  TableSlot* slots = nullptr;  // tableSlots
  FieldList<CardItem> items;   // capacity 0: no card layout
  uint8_t firstColumn = 0, firstRow = 0;
  uint8_t lastColumn = 0, lastRow = 0;
  // Screen image of the card: (lastRow - firstRow + 1) x 80 cells, row by row.
  std::vector<host::Cell> background;
  uint8_t backgroundRows = 0;  // rows filled by section-60 lines

  bool Exists() const { return items.capacity > 0; }
  // The cell of the background at column c, row r counted from the card's
  // first column and row (both from 1).
  host::Cell& BackgroundCell(int c, int r) { return background[(r - 1) * 80 + (c - 1)]; }
};
