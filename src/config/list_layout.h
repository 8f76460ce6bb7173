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

#include <string>

#include "layout/list_columns.h"

extern ListLayout listLayout;

// Each returns false when the configuration reader must reject the line.
bool StartListLayout(const std::string& line);
bool ListLine(int subNumber, const std::string& line);

// Frees the columns and empties the record.
void FreeListLayout();

// The clean-up every column gets when it is added (and on sub-number 255).
void NormaliseListColumn(ListColumn& column);
