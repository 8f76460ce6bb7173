#pragma once
// The list window of the key-entry fields (index keys and pick lists): the
// edited text on the field's row, the entries before it on the rows above
// (nearest first) and the entries after it on the rows below.

#include <functional>
#include <string>

// A sorted sequence walked one step at a time, as an index or a pick list is:
// a step past either end leaves no position, one more step wraps around.
struct NeighbourWalk {
  std::function<bool()> prev;         // one step back; false past the start
  std::function<bool()> next;         // one step forward; false past the end
  std::function<bool()> atEntry;      // there is a current position
  std::function<std::string()> text;  // the text at the current position
};

struct NeighbourRows {
  int left = 1;    // first column of the rows
  int width = 1;   // columns of each row
  int top = 1;     // first row above the field row
  int middle = 1;  // the field's row
  int bottom = 1;  // last row below it
};

// Redraws the rows: above and below in frameColour, the field row with
// editText in the current attribute; blank once a walk runs past an end.
// When present is false the first row below shows the entry the position
// rests on. The position is brought back to where it was.
void DrawNeighbourRows(const NeighbourRows& rows, NeighbourWalk& walk, const std::string& editText,
                       bool present);
