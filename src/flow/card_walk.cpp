#include "flow/card_walk.h"

#include "config/index_defs.h"
#include "host/console.h"
#include "index/index_file.h"
#include "screen/message_box.h"
#include "screen/video.h"
#include "table/table.h"

namespace {
constexpr int kCounterDigits = 6;
}  // namespace

CardWalk::CardWalk() : keptKey_(currentKey), keptRecord_(currentRecord) {}

void CardWalk::First() {
  ClearKey(mainIndex);
  NextKey(mainIndex);
  RefreshIndex(mainIndex, false);
}

void CardWalk::Next() {
  RefreshIndex(mainIndex, true);
  NextKey(mainIndex);
}

bool CardWalk::OnCard() const { return indexOk && currentRecord != 0; }

void CardWalk::Restore() {
  currentKey = keptKey_;
  currentRecord = keptRecord_;
  FindKey(mainIndex);
}

void CardCounter::Show() {
  ShowProgress(text_, kCounterDigits);
  column_ = host::TheConsole().CursorColumn();
  row_ = host::TheConsole().CursorRow();
}

void CardCounter::Write(uint32_t n) const { WriteAt(std::to_string(n), column_, row_); }
