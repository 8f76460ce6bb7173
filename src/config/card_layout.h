#pragma once
// The card layout: the fields of the card screen with their positions and
// kinds, and the screen image of the card's background. Built from the
// configuration lines of sections 59 (header), 60 (background lines) and 61
// (fields and their attributes); drawn by ShowCardFields (cards/card_screen.h)
// and by the main screen, which puts the background rows on the screen.
//
// Line forms:
//   59  rows,capacity              rows at most 23, capacity at most 75;
//                                  either 0: the line is ignored
//   60  raw text                   the next background row, up to 80 columns
//   61  %1   NAME      ,column,row,slot   (the name is the first 10
//                                  characters, padded with blanks)
//       %13 width  %14 decimals or lines  %21 label column,row,length
//       %24 hot key  %31 kind  %41 %42 letters  %44 %45 %51 %52 texts
//       %61 protected  %71 yes/no  %81 order  %255 normalise again

#include <cstdint>
#include <string>
#include <vector>

#include "cards/field_list.h"
#include "cards/table_slots.h"
#include "host/console.h"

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

extern CardLayout cardLayout;

// Each line operation returns false when the configuration reader must reject
// the line; true when it was taken (or ignored as the rules say).
bool StartCardLayout(const std::string& line);
bool AddBackgroundLine(const std::string& line);
bool CardLine(int subNumber, const std::string& line);

// Gives every cell of the filled background rows its attribute: the frame
// colour for the box-drawing characters 179-218, else the normal colour.
void ColourBackground();

// Frees the items and the background and empties the record.
void FreeCardLayout();

// The clean-up every card item gets when it is added (and on sub-number 255).
void NormaliseCardItem(CardItem& item);
