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

#include <string>

#include "layout/card_items.h"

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
