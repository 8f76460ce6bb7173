#include "config/progress.h"

#include "screen/colours.h"
#include "screen/lines.h"
#include "screen/video.h"

int progressRow = 8;

namespace {
constexpr int kBoxLeft = 1, kBoxTop = 8, kBoxRight = 60, kBoxBottom = 18;
constexpr int kFirstRow = kBoxTop + 1, kLastRow = kBoxBottom - 1;
constexpr int kTextColumn = 3;
// The text stays inside the frame.
constexpr size_t kTextWidth = kBoxRight - kTextColumn;
}  // namespace

void OpenProgressBox() {
  DrawBox(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);
  progressRow = kBoxTop;
}

void ProgressLine(const std::string& text) {
  UseHighColour();
  if (progressRow >= kLastRow) {
    ScrollUp(kBoxLeft + 1, kFirstRow, kBoxRight - 1, kLastRow, 1);
    progressRow = kLastRow;
  } else {
    ++progressRow;
  }
  WriteAt(text.substr(0, kTextWidth), kTextColumn, progressRow);
}

void ResetProgress() { progressRow = kBoxTop; }
