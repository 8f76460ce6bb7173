#include "screen/neighbour_rows.h"

#include "screen/colours.h"
#include "screen/keyboard.h"
#include "screen/text_utils.h"
#include "screen/video.h"

void DrawNeighbourRows(const NeighbourRows& rows, NeighbourWalk& walk, const std::string& editText,
                       bool present) {
  const uint8_t saved = currentAttribute;
  UseFrameColour();

  int steps = 0;
  bool ended = false;
  for (int row = rows.middle - 1; row >= rows.top; --row) {
    std::string text;
    if (!ended) {
      ++steps;
      if (walk.prev())
        text = walk.text();
      else
        ended = true;
    }
    WriteTableText(PadTo(text, rows.width), entryCodePage, rows.left, row);
  }
  for (int i = 0; i < steps; ++i) walk.next();

  steps = 0;
  ended = false;
  bool first = true;
  for (int row = rows.middle + 1; row <= rows.bottom; ++row) {
    std::string text;
    if (first && !present) {
      if (walk.atEntry())
        text = walk.text();
      else
        ended = true;
    } else if (!ended) {
      ++steps;
      if (walk.next())
        text = walk.text();
      else
        ended = true;
    }
    first = false;
    WriteTableText(PadTo(text, rows.width), entryCodePage, rows.left, row);
  }
  for (int i = 0; i < steps; ++i) walk.prev();

  currentAttribute = saved;
  WriteTableText(PadTo(editText, rows.width), entryCodePage, rows.left, rows.middle);
}
