#include "flow/card_counter.h"

#include "host/console.h"
#include "screen/message_box.h"
#include "screen/video.h"

namespace {
constexpr int kCounterDigits = 6;
}  // namespace

void CardCounter::Show() {
  ShowProgress(text_, kCounterDigits);
  column_ = host::TheConsole().CursorColumn();
  row_ = host::TheConsole().CursorRow();
}

void CardCounter::Write(uint32_t n) const { WriteAt(std::to_string(n), column_, row_); }
