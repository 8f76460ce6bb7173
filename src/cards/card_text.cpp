// Rendering one card through an output layout. Two positions are kept: the
// written one (where the destination stands) and the target one (where the
// layout says the next item begins). Texts before and after move both; an
// item's value moves the written position by what was written and the target
// position by the item's width; an item that is left out moves only the
// target. Padding with blanks brings the written column up to the target
// column, and at the end empty line ends bring the written line up to the
// target line, so that left-out items keep the card's shape.

#include "cards/card_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/memo_text.h"
#include "cards/table_slots.h"
#include "config/output_layout.h"
#include "dos/text_file.h"
#include "output/wpshell_link.h"
#include "table/table.h"

int16_t pageNumber = 1;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kControlD = 4;
constexpr size_t kMaxClipboardWrite = 255;

// Where the card's text goes.
class CardTextSink {
 public:
  virtual ~CardTextSink() = default;
  // Sends text; false when the destination failed.
  virtual bool Send(std::string_view text) = 0;
  // Sends an empty line end.
  virtual bool SendLineEnd() = 0;
  // The card is complete: sends what is still held back. False when that failed.
  virtual bool Finish() { return true; }
};

// A device gets every piece at once, so that a printer that fails stops the
// card where it failed. A file is written through the file layer's buffer,
// which reaches the disk only when it is full: there the card's pieces are
// held in that buffer and written with the card's last one, which gives the
// file the same bytes and reports a failure at the same card.
class PrinterSink : public CardTextSink {
 public:
  explicit PrinterSink(TextFile& file) : file_(file), hold_(!file.device) {}
  bool Send(std::string_view text) override {
    if (!hold_) return WriteText(file_, text);
    HoldText(file_, text);
    held_ = true;
    return true;
  }
  bool SendLineEnd() override { return Send(kLineEnd); }
  bool Finish() override { return !held_ || WriteText(file_, ""); }

 private:
  TextFile& file_;
  bool hold_;
  bool held_ = false;
};

// The clipboard's answers are not looked at: a refusal has sounded the bell.
// One clipboard write carries at most 255 characters; the blanks of a wide
// gap go out in as many writes as they need.
class ClipboardSink : public CardTextSink {
 public:
  bool Send(std::string_view text) override {
    do {
      std::string_view piece = text.substr(0, kMaxClipboardWrite);
      ClipboardAppend(std::string(piece));
      text.remove_prefix(piece.size());
    } while (!text.empty());
    return true;
  }
  bool SendLineEnd() override {
    ClipboardAppendLine(std::string());
    return true;
  }
};

struct Position {
  int column = 1;
  int line = 1;
};

// How a text moves a position: a line feed goes one line down, any other
// character one column on, and a carriage return then back to column 1.
struct Movement {
  int lines = 0;
  bool toFirstColumn = false;  // the text holds a carriage return
  int columns = 0;             // columns after the last carriage return
};

// Whether one of the eight characters in word is below 14: with 14
// subtracted from each byte, only a byte below it borrows into its top bit
// while that bit was clear.
bool HasCodeBelow14(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kTops = 0x8080808080808080ULL;
  return ((word - kOnes * 14) & ~word & kTops) != 0;
}

// One pass over the text; most characters are above 13 and are only
// counted, eight at a time where none of them is below 14. The movement is
// filled in place: handed back in registers, its three fields were put
// together through memory at every call.
void MovementOf(std::string_view text, Movement& move) {
  move = Movement();
  int feedsAfterReturn = 0;
  std::size_t afterReturn = 0;  // where the columns after the last carriage return begin
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.size() - i >= 8) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (!HasCodeBelow14(word)) {
        i += 8;
        continue;
      }
    }
    const std::size_t blockEnd = std::min(text.size(), i + 8);
    for (; i < blockEnd; ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (c == '\n') {
        ++move.lines;
        ++feedsAfterReturn;
      } else if (c == '\r') {
        move.toFirstColumn = true;
        afterReturn = i + 1;
        feedsAfterReturn = 0;
      }
    }
  }
  move.columns = static_cast<int>(text.size() - afterReturn) - feedsAfterReturn;
}

void Move(const Movement& move, Position& position) {
  position.line += move.lines;
  if (move.toFirstColumn) position.column = 1;
  position.column += move.columns;
}

void Count(std::string_view text, Position& position) {
  Movement move;
  MovementOf(text, move);
  Move(move, position);
}

// Whether text holds a control-D. The texts around items are mostly a few
// characters long: looked at one by one, longer ones through memchr.
bool HoldsControlD(std::string_view text) {
  if (text.size() > 16) return std::memchr(text.data(), kControlD, text.size()) != nullptr;
  for (char c : text) {
    if (c == kControlD) return true;
  }
  return false;
}

class CardRender {
 public:
  CardRender(const OutputLayout& layout, const ColumnTotals& totals, CardTextSink& sink, bool useTotals)
      : layout_(layout), totals_(totals), sink_(sink), useTotals_(useTotals) {}

  int Run() {
    ClearFormulaResults();
    if (RecordReady()) {
      for (int i = 1; i <= layout_.items.count && good_; ++i) RenderItem(i);
    }
    while (good_ && written_.line < target_.line) {
      good_ = sink_.SendLineEnd();
      ++written_.line;
    }
    // Collected text that could not be written never reached the output.
    if (!sink_.Finish()) return 0;
    return written_.line - 1;
  }

 private:
  bool RecordReady() {
    if (layout_.slots == nullptr) return false;
    Table* table = SlotTable(kMainSlot);
    return table == nullptr || LoadCurrentRecord(*table);
  }

  void RenderItem(int i) {
    const OutputItem& item = layout_.items[i];
    bool memo = item.kind == 'M';
    int memoLength = 0;
    // Made in its place, not copied.
    FieldText value = !memo && item.width > 0 ? OutputItemText(layout_, totals_, i, useTotals_) : FieldText();
    bool written = true;
    if (memo) {
      memoLength = LoadMemoText(item.slot, item.fieldNumber);
      written = !(item.leaveOutWhenEmpty && memoLength == 0);
    } else if (item.width > 0) {
      value.TrimRight();
      written = !(item.leaveOutWhenEmpty && value.empty());
    }

    if (written && item.align) Pad();
    Text(Substituted(item.textBefore, before_), written);

    if (memo) {
      MemoValue(item, memoLength, written);
    } else if (item.width > 0 && written) {
      Value(value.view(), item.width);
    } else {
      target_.column += item.width;
    }

    std::string_view after = Substituted(item.textAfter, after_);
    if (memo && (after.empty() || after[0] != '\r')) Pad();
    Text(after, written);
  }

  // The text with its control-D codes replaced; a text without any is
  // used as it is.
  static std::string_view Substituted(const std::optional<std::string>& text, std::string& scratch) {
    if (!text) return std::string_view();
    if (!HoldsControlD(*text)) return *text;
    scratch = SubstituteCodes(text);
    return scratch;
  }

  // The memo's lines in one column from the target column on: with
  // decimals n above 0 always n lines, else as many as the memo has.
  void MemoValue(const OutputItem& item, int length, bool written) {
    int memoColumn = target_.column;
    int position = 0;
    int linesLeft = item.decimals - (length == 0 ? 1 : 0);
    auto ended = [&] {
      return MemoEnded(position, length) || (item.decimals > 0 && linesLeft <= 0);
    };
    while (written && good_ && !ended()) {
      int from = position;
      FieldText line = NextMemoLine(position, length, item.width, true);
      // A width of 0 takes nothing from the memo: it ends here instead of
      // giving empty lines for ever.
      if (position == from) position = length;
      Value(line.view(), item.width);
      --linesLeft;
      if (!ended()) {
        Value(kLineEnd, item.width);
        target_.column = memoColumn;
        Pad();
      }
    }
    while (written && item.decimals > 0 && linesLeft > 0) {
      Value(kLineEnd, item.width);
      --linesLeft;
    }
    target_.column = memoColumn + item.width;
  }

  // Writes text in the value's place: the target moves by the width.
  void Value(std::string_view text, int width) {
    if (!Send(text)) return;
    target_.column += width;
  }

  // A text before or after: written and counted on both positions, or, for
  // an item left out, counted on the target only.
  void Text(std::string_view text, bool written) {
    if (text.empty()) return;
    if (!written) {
      Count(text, target_);
      return;
    }
    if (!good_) return;
    good_ = sink_.Send(text);
    if (!good_) return;
    Movement move;
    MovementOf(text, move);
    Move(move, written_);
    Move(move, target_);
  }

  bool Send(std::string_view text) {
    if (!good_ || text.empty()) return good_;
    good_ = sink_.Send(text);
    if (good_) Count(text, written_);
    return good_;
  }

  // The blanks go out in one piece.
  void Pad() {
    if (!good_ || written_.column >= target_.column) return;
    good_ = sink_.Send(Blanks(static_cast<size_t>(target_.column - written_.column)));
    if (good_) written_.column = target_.column;
  }

  // n blanks, from a text kept for all cards: it grows to the widest gap
  // once instead of being made for every card.
  static std::string_view Blanks(size_t n) {
    static std::string blanks;
    if (blanks.size() < n) blanks.assign(n, ' ');
    return std::string_view(blanks).substr(0, n);
  }

  const OutputLayout& layout_;
  const ColumnTotals& totals_;
  CardTextSink& sink_;
  bool useTotals_;
  bool good_ = true;
  Position written_;
  Position target_;
  std::string before_, after_;
};

}  // namespace

int PrintCardText(const OutputLayout& layout, const ColumnTotals& totals, TextFile& output, bool useTotals) {
  PrinterSink sink(output);
  return CardRender(layout, totals, sink, useTotals).Run();
}

void CopyCardToClipboard(const OutputLayout& layout) {
  ClipboardSink sink;
  ColumnTotals none;
  CardRender(layout, none, sink, false).Run();
}

FieldText OutputItemText(const OutputLayout& layout, const ColumnTotals& totals, int i, bool useTotals) {
  const OutputItem& item = layout.items[i];
  if (useTotals && item.kind == 'N') {
    for (const TotalEntry& entry : totals.entries) {
      if (entry.slot != item.slot || entry.fieldNumber != item.fieldNumber) continue;
      FieldText text = FixedNumberText(entry.sum, item.width, item.decimals);
      if (item.width != item.recordWidth) ReformatNumber(text, item.width, item.decimals);
      else text.resize(item.width);
      return text;
    }
  }
  return FieldDisplayText(item.kind, item.fieldNumber, item.recordOffset, item.recordWidth, item.width,
                          item.decimals, item.slot, true);
}
