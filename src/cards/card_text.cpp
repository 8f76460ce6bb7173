// Rendering one card through an output layout. Two positions are kept: the
// written one (where the destination stands) and the target one (where the
// layout says the next item begins). Texts before and after move both; an
// item's value moves the written position by what was written and the target
// position by the item's width; an item that is left out moves only the
// target. Padding with blanks brings the written column up to the target
// column, and at the end empty line ends bring the written line up to the
// target line, so that left-out items keep the card's shape.
//
// The layout is prepared first (card_text_layout.h): the texts around the
// items are looked at once for a list, not for each card. Every value is the
// item's display text (OutputItemText), without its trailing blanks.

#include "cards/card_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cards/card_text_layout.h"
#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/memo_text.h"
#include "cards/short_text.h"
#include "cards/table_slots.h"
#include "dos/text_file.h"
#include "layout/output_items.h"
#include "output/wpshell_link.h"
#include "table/table.h"

int16_t pageNumber = 1;

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kMaxClipboardWrite = 255;

// Where the card's text goes: Send hands on a piece (false when the
// destination failed), SendLineEnd an empty line end, and Finish sends what
// is still held back when the card is complete (false when that failed).
//
// A device gets every piece at once, so that a printer that fails stops the
// card where it failed. A file is written through the file layer's buffer,
// which reaches the disk only when it is full: there the card's pieces are
// gathered and handed to that buffer with one write when the card is
// complete, which gives the file the same bytes and reports a failure at
// the same card.
class PrinterSink {
 public:
  explicit PrinterSink(TextFile& file)
      : file_(file), hold_(!file.device), page_(hold_ ? host::kCp437 : TextCodePage()) {}
  bool Send(std::string_view text) {
    if (hold_ && text.size() <= sizeof gathered_ - used_) {
      held_ = true;
      CopyShortChars(gathered_ + used_, text.data(), text.size());
      used_ += text.size();
      return true;
    }
    return SendOtherwise(text);
  }
  // Send of the first n characters of held, with how they move the
  // position: found while they are copied when held has no character below
  // 14, as most values. Where there is room, held is copied whole (what
  // passes n is not in use yet), so that the copy of a value does not depend
  // on the length it has on this card.
  bool SendCounted(std::string_view held, std::size_t n, Movement& move) {
    const std::string_view text = held.substr(0, n);
    if (hold_ && held.size() <= sizeof gathered_ - used_) {
      held_ = true;
      if (!CopyWithoutCodes(gathered_ + used_, held.data(), held.size()))
        MovementOf(text, move);
      else
        move = Movement{0, false, static_cast<int>(n)};
      used_ += n;
      return true;
    }
    MovementOf(text, move);
    if (page_ == host::kCp437) return Send(text);
    // A device is told which bytes are the table's text: a command port
    // shows them in the table's code page.
    SetTextCodePage(file_, page_);
    const bool sent = Send(text);
    SetTextCodePage(file_, host::kCp437);
    return sent;
  }
  // n blanks: sixteen at a time while the pieces gathered leave room for
  // them all (what they write past n is not in use yet).
  bool SendBlanks(std::size_t n) {
    if (hold_ && n + kBlankBlock <= sizeof gathered_ - used_) {
      held_ = true;
      for (std::size_t i = 0; i < n; i += kBlankBlock)
        std::memcpy(gathered_ + used_ + i, kBlankBlockText, kBlankBlock);
      used_ += n;
      return true;
    }
    return SendOtherwise(std::string(n, ' '));
  }
  bool SendLineEnd() { return Send(kLineEnd); }
  // What is gathered goes to the file layer with the write that reports on
  // it.
  bool Finish() {
    if (!held_) return true;
    const bool written = WriteText(file_, std::string_view(gathered_, used_));
    used_ = 0;
    return written;
  }

 private:
  void Hand() {
    HoldText(file_, std::string_view(gathered_, used_));
    used_ = 0;
  }
  // A device, or a piece that does not fit behind the pieces gathered.
  __attribute__((noinline)) bool SendOtherwise(std::string_view text) {
    if (!hold_) return WriteText(file_, text);
    held_ = true;
    Hand();
    if (text.size() > sizeof gathered_) {
      HoldText(file_, text);
      return true;
    }
    CopyShortChars(gathered_, text.data(), text.size());
    used_ = text.size();
    return true;
  }

  static constexpr std::size_t kBlankBlock = 16;
  static constexpr char kBlankBlockText[kBlankBlock + 1] = "                ";

  TextFile& file_;
  bool hold_;
  host::CodePage page_;  // of the values, told to a device
  bool held_ = false;
  std::size_t used_ = 0;
  char gathered_[2048];
};

// The clipboard's answers are not looked at: a refusal has sounded the bell.
// One clipboard write carries at most 255 characters; the blanks of a wide
// gap go out in as many writes as they need.
class ClipboardSink {
 public:
  bool Send(std::string_view text) {
    do {
      std::string_view piece = text.substr(0, kMaxClipboardWrite);
      ClipboardAppend(std::string(piece));
      text.remove_prefix(piece.size());
    } while (!text.empty());
    return true;
  }
  bool SendBlanks(std::size_t n) { return Send(std::string(n, ' ')); }
  bool SendLineEnd() {
    ClipboardAppendLine(std::string());
    return true;
  }
  bool SendCounted(std::string_view held, std::size_t n, Movement& move) {
    MovementOf(held.substr(0, n), move);
    return Send(held.substr(0, n));
  }
  bool Finish() { return true; }
};

struct Position {
  int column = 1;
  int line = 1;
};

void Move(const Movement& move, Position& position) {
  position.line += move.lines;
  if (move.toFirstColumn) position.column = 1;
  position.column += move.columns;
}

// The field display text of an item.
inline FieldText FieldTextOf(const OutputItem& item) { return FieldDisplayText(ShownColumn(item)); }

// The text of a numeric item when totals are shown: the sum that totals
// holds for its field in the item's width, its field text when they hold
// none.
__attribute__((noinline)) FieldText TotalText(const OutputItem& item, const ColumnTotals& totals) {
  for (const TotalEntry& entry : totals.entries) {
    if (entry.slot != item.slot || entry.fieldNumber != item.fieldNumber) continue;
    FieldText text = FixedNumberText(entry.sum, item.width, item.decimals);
    if (item.width != item.recordWidth)
      ReformatNumber(text, item.width, item.decimals);
    else
      text.resize(item.width);
    return text;
  }
  return FieldTextOf(item);
}

// OutputItemText of an item, its field shown by plan (PlanDisplay of its
// ShownColumn), as a display value (FieldDisplayValue), text holding it
// where it is not a view of the record.
[[gnu::always_inline]] inline DisplayValue ItemValue(const OutputItem& item,
                                                     const DisplayPlan& plan,
                                                     const ColumnTotals& totals, bool useTotals,
                                                     FieldText& text) {
  if (useTotals && item.kind == 'N') {
    text = TotalText(item, totals);
    return {text.view(), 0};
  }
  return PlannedDisplayValue(text, plan);
}

// OutputItemText of an item.
inline FieldText ItemText(const OutputItem& item, const ColumnTotals& totals, bool useTotals) {
  FieldText text;
  HoldDisplayValue(text, ItemValue(item, PlanDisplay(ShownColumn(item)), totals, useTotals, text));
  return text;
}

// Where the card stands: the written and the target position, and whether
// the destination still takes text. Kept by the renderer in its own frame,
// so that the positions stay in registers while the text is copied.
struct Cursor {
  Position written;
  Position target;
  bool good = true;
};

// The steps of a card: every one of them is inlined into Run, so that the
// cursor's place is never handed out.
template <class Sink>
class CardRender {
 public:
  CardRender(const PreparedLayout& layout, const ColumnTotals& totals, Sink& sink, bool useTotals)
      : layout_(layout), totals_(totals), sink_(sink), useTotals_(useTotals) {}

  int Run() {
    ClearFormulaResults();
    Cursor c;
    if (RecordReady()) {
      for (const PreparedItem& item : layout_.items()) {
        if (!c.good) break;
        RenderItem(item, c);
      }
    }
    while (c.good && c.written.line < c.target.line) {
      c.good = sink_.SendLineEnd();
      ++c.written.line;
    }
    // Collected text that could not be written never reached the output.
    if (!sink_.Finish()) return 0;
    return c.written.line - 1;
  }

 private:
  bool RecordReady() {
    if (layout_.layout().slots == nullptr) return false;
    Table* table = SlotTable(kMainSlot);
    return table == nullptr || LoadCurrentRecord(*table);
  }

  [[gnu::always_inline]] void RenderItem(const PreparedItem& prepared, Cursor& c) {
    const OutputItem& item = *prepared.item;
    int memoLength = 0;
    // The value as it is written: without its trailing blanks (the blanks
    // after what is held go with them).
    FieldText text;
    const std::string_view held = ValueOf(prepared, text).held;
    const std::size_t shown = TrimmedSize(held.data(), held.size());
    bool written = true;
    if (prepared.memo) {
      memoLength = LoadMemoText(item.slot, item.fieldNumber);
      written = !(item.leaveOutWhenEmpty && MemoEmpty(memoLength));
    } else if (item.width > 0) {
      written = !(item.leaveOutWhenEmpty && shown == 0);
    }

    if (written && item.align) Pad(c);
    Text(Substituted(prepared.before, before_), prepared.before, written, c);

    if (prepared.memo) {
      MemoValue(item, memoLength, written, c);
    } else if (item.width > 0 && written) {
      Value(held, shown, item.width, c);
    } else {
      c.target.column += item.width;
    }

    std::string_view after = Substituted(prepared.after, after_);
    if (prepared.memo && (after.empty() || after[0] != '\r')) Pad(c);
    Text(after, prepared.after, written, c);
  }

  // The display value of an item that shows one (not a memo, a width);
  // text holds it where it is not a view of the record.
  DisplayValue ValueOf(const PreparedItem& prepared, FieldText& text) const {
    if (prepared.memo || prepared.item->width == 0) return {};
    return ItemValue(*prepared.item, prepared.value, totals_, useTotals_, text);
  }

  // The text with its control-D codes replaced; a text without any is
  // used as it is.
  [[gnu::always_inline]] static std::string_view Substituted(const PreparedText& text,
                                                             std::string& scratch) {
    if (!text.codes) return text.text;
    scratch = SubstituteCodes(std::string(text.text));
    return scratch;
  }

  // The memo's lines in one column from the target column on: with
  // decimals n above 0 always n lines, else as many as the memo has.
  [[gnu::always_inline]] void MemoValue(const OutputItem& item, int length, bool written,
                                        Cursor& c) {
    int memoColumn = c.target.column;
    int position = 0;
    int linesLeft = item.decimals - (MemoEmpty(length) ? 1 : 0);
    while (written && c.good && !MemoDone(item, position, length, linesLeft)) {
      int from = position;
      FieldText line = NextMemoLine(position, length, item.width, true);
      // A width of 0 takes nothing from the memo: it ends here instead of
      // giving empty lines for ever.
      if (position == from) position = length;
      Value(line.view(), item.width, c);
      --linesLeft;
      if (!MemoDone(item, position, length, linesLeft)) {
        Value(kLineEnd, item.width, c);
        c.target.column = memoColumn;
        Pad(c);
      }
    }
    while (written && item.decimals > 0 && linesLeft > 0) {
      Value(kLineEnd, item.width, c);
      --linesLeft;
    }
    c.target.column = memoColumn + item.width;
  }

  // No memo, or a block that holds only its end mark: nothing to show.
  static bool MemoEmpty(int length) { return MemoEnded(0, length); }

  static bool MemoDone(const OutputItem& item, int position, int length, int linesLeft) {
    return MemoEnded(position, length) || (item.decimals > 0 && linesLeft <= 0);
  }

  // Writes text in the value's place: the target moves by the width.
  [[gnu::always_inline]] void Value(std::string_view text, int width, Cursor& c) {
    Value(text, text.size(), width, c);
  }
  // The same with the first n characters of held.
  [[gnu::always_inline]] void Value(std::string_view held, std::size_t n, int width, Cursor& c) {
    if (!Send(held, n, c)) return;
    c.target.column += width;
  }

  // A text before or after (text, as substituted from prepared): written
  // and counted on both positions, or, for an item left out, counted on the
  // target only.
  [[gnu::always_inline]] void Text(std::string_view text, const PreparedText& prepared,
                                   bool written, Cursor& c) {
    if (text.empty()) return;
    Movement move = prepared.move;
    if (prepared.codes) MovementOf(text, move);
    if (!written) {
      Move(move, c.target);
      return;
    }
    if (!c.good) return;
    c.good = sink_.Send(text);
    if (!c.good) return;
    Move(move, c.written);
    Move(move, c.target);
  }

  [[gnu::always_inline]] bool Send(std::string_view held, std::size_t n, Cursor& c) {
    if (!c.good || n == 0) return c.good;
    Movement move;
    c.good = sink_.SendCounted(held, n, move);
    if (c.good) Move(move, c.written);
    return c.good;
  }

  // The blanks go out in one piece.
  [[gnu::always_inline]] void Pad(Cursor& c) {
    if (!c.good || c.written.column >= c.target.column) return;
    c.good = sink_.SendBlanks(static_cast<size_t>(c.target.column - c.written.column));
    if (c.good) c.written.column = c.target.column;
  }

  const PreparedLayout& layout_;
  const ColumnTotals& totals_;
  Sink& sink_;
  bool useTotals_;
  std::string before_, after_;
};

}  // namespace

int PrintCardText(const PreparedLayout& layout, const ColumnTotals& totals, TextFile& output,
                  bool useTotals) {
  PrinterSink sink(output);
  return CardRender<PrinterSink>(layout, totals, sink, useTotals).Run();
}

int PrintCardText(const OutputLayout& layout, const ColumnTotals& totals, TextFile& output,
                  bool useTotals) {
  return PrintCardText(PreparedLayout(layout), totals, output, useTotals);
}

void CopyCardToClipboard(const OutputLayout& layout) {
  ClipboardSink sink;
  ColumnTotals none;
  PreparedLayout prepared(layout);
  CardRender<ClipboardSink>(prepared, none, sink, false).Run();
}

FieldText OutputItemText(const OutputLayout& layout, const ColumnTotals& totals, int i,
                         bool useTotals) {
  return ItemText(layout.items[i], totals, useTotals);
}
