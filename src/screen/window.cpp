#include "screen/window.h"

#include <algorithm>
#include <cstdlib>

#include "screen/colours.h"
#include "screen/lines.h"
#include "screen/video.h"

void OpenWindow(int x1, int y1, int x2, int y2, Window& window) {
  uint8_t attribute = currentAttribute;
  x1 = std::clamp(x1, 1, host::kScreenColumns);
  x2 = std::clamp(x2, 1, host::kScreenColumns);
  y1 = std::clamp(y1, 1, host::kScreenRows);
  y2 = std::clamp(y2, 1, host::kScreenRows);
  window.x1 = static_cast<int8_t>(x1 - 2);
  window.y1 = static_cast<int8_t>(y1 - 1);
  window.x2 = static_cast<int8_t>(x2 + 2);
  window.y2 = static_cast<int8_t>(y2 + 1);
  window.open = true;

  // The on-screen part of the rectangle is saved; without room on the heap
  // the window opens anyway and is cleared instead of restored when it closes.
  int cells = AreaCells(window.x1, window.y1, window.x2, window.y2);
  window.saved.reset(static_cast<host::Cell*>(
      std::malloc(sizeof(host::Cell) * static_cast<size_t>(std::max(cells, 1)))));
  if (window.saved) SaveArea(window.x1, window.y1, window.x2, window.y2, window.saved.get());

  UseFrameColour();
  ScrollUp(window.x1, window.y1, window.x2, window.y2, 0);
  if (doubleFrame)
    DrawDoubleFrame(window.x1, window.y1, window.x2, window.y2);
  else
    DrawFrame(window.x1, window.y1, window.x2, window.y2);
  currentAttribute = attribute;
}

void CloseWindow(Window& window) {
  if (!window.open) return;
  uint8_t attribute = currentAttribute;
  UseNormalColour();
  if (window.saved) {
    RestoreArea(window.x1, window.y1, window.x2, window.y2, window.saved.get());
    window.saved.reset();
  } else {
    ScrollUp(window.x1, window.y1, window.x2, window.y2, 0);
  }
  currentAttribute = attribute;
  window.open = false;
}

void DiscardWindow(Window& window) { window.saved.reset(); }
