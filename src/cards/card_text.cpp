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
// items are looked at once for a list, not for each card, and a value that
// is a main-table field as stored is taken from the record in its place.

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
#include "layout/output_items.h"
#include "dos/text_file.h"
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
  explicit PrinterSink(TextFile& file) : file_(file), hold_(!file.device) {}
  bool Send(std::string_view text) {
    if (hold_ && text.size() <= sizeof gathered_ - used_) {
      held_ = true;
      CopyShortChars(gathered_ + used_, text.data(), text.size());
      used_ += text.size();
      return true;
    }
    return SendOtherwise(text);
  }
  // Send, with how text moves the position: found while it is copied when
  // it holds no character below 14, as most values.
  bool SendCounted(std::string_view text, Movement& move) {
    if (hold_ && text.size() <= sizeof gathered_ - used_) {
      held_ = true;
      if (!CopyWithoutCodes(gathered_ + used_, text.data(), text.size()))
        MovementOf(text, move);
      else
        move = Movement{0, false, static_cast<int>(text.size())};
      used_ += text.size();
      return true;
    }
    MovementOf(text, move);
    return SendOtherwise(text);
  }
  bool SendLineEnd() { return Send(kLineEnd); }
  // Whether the pieces are held until the card is complete (a file).
  bool Holds() const { return hold_; }
  bool Finish() {
    if (!held_) return true;
    Hand();
    return WriteText(file_, "");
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

  TextFile& file_;
  bool hold_;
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
  bool SendLineEnd() {
    ClipboardAppendLine(std::string());
    return true;
  }
  bool SendCounted(std::string_view text, Movement& move) {
    MovementOf(text, move);
    return Send(text);
  }
  bool Holds() const { return false; }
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

void Count(std::string_view text, Position& position) {
  Movement move;
  MovementOf(text, move);
  Move(move, position);
}

// text without its trailing characters below 33.
std::string_view TrimmedRight(std::string_view text) {
  return text.substr(0, TrimmedSize(text.data(), text.size()));
}

// The value of an item whose field text is a main-table field as stored
// (ValueSource kStored and kLogical), trimmed: what OutputItemText and
// TrimRight give, read from the record buffer in its place.
std::string_view StoredValue(const PreparedItem& prepared) {
  const OutputItem& item = *prepared.item;
  const std::string* record = tableSlots[kMainSlot].slotRecordBuffer;
  if (record == nullptr) return std::string_view();
  const std::size_t offset = item.recordOffset;
  const std::size_t shown = std::min<std::size_t>(item.width, FieldText::kCapacity);
  if (prepared.source == ValueSource::kLogical) {
    const char first = item.recordWidth == 0 || offset >= record->size() ? ' ' : (*record)[offset];
    std::string_view text = "   ";
    if (first == 'Y' || first == 'J' || first == 'T')
      text = "Ja ";
    else if (first == 'N' || first == 'F')
      text = "Nee";
    return TrimmedRight(text.substr(0, shown));
  }
  // Bytes beyond the record read as blanks, which the trimming drops.
  if (offset >= record->size()) return std::string_view();
  std::size_t width = std::min<std::size_t>({item.recordWidth, FieldText::kCapacity, shown});
  width = std::min(width, record->size() - offset);
  return TrimmedRight(std::string_view(record->data() + offset, width));
}

template <class Sink>
class CardRender {
 public:
  CardRender(const PreparedLayout& layout, const ColumnTotals& totals, Sink& sink, bool useTotals)
      : layout_(layout), totals_(totals), sink_(sink), useTotals_(useTotals) {}

  int Run() {
    if (sink_.Holds() && layout_.Plain()) return RunPlain();
    ClearFormulaResults();
    if (RecordReady()) {
      for (const PreparedItem& item : layout_.items()) {
        if (!good_) break;
        RenderItem(item);
      }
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
  // Run for a layout without memo items and control-D codes into a sink
  // that holds the card until it is complete (every piece goes through):
  // the same steps with the positions at hand.
  int RunPlain() {
    ClearFormulaResults();
    Position written, target;
    if (RecordReady()) {
      for (const PreparedItem& prepared : layout_.items()) {
        const OutputItem& item = *prepared.item;
        FieldText value;
        std::string_view shown;
        bool show = true;
        if (item.width > 0) {
          shown = Shown(prepared, value);
          show = !(item.leaveOutWhenEmpty && shown.empty());
        }
        if (show && item.align && written.column < target.column) {
          sink_.Send(Blanks(static_cast<size_t>(target.column - written.column)));
          written.column = target.column;
        }
        PlainText(prepared.before, show, written, target);
        if (item.width > 0 && show && !shown.empty()) {
          Movement move;
          sink_.SendCounted(shown, move);
          Move(move, written);
        }
        target.column += item.width;
        PlainText(prepared.after, show, written, target);
      }
    }
    for (; written.line < target.line; ++written.line) sink_.SendLineEnd();
    if (!sink_.Finish()) return 0;
    return written.line - 1;
  }

  void PlainText(const PreparedText& text, bool show, Position& written, Position& target) {
    if (text.text.empty()) return;
    if (show) {
      sink_.Send(text.text);
      Move(text.move, written);
    }
    Move(text.move, target);
  }

  // The value of an item (not a memo) as it is written: trimmed, from the
  // record in its place or made in value.
  std::string_view Shown(const PreparedItem& prepared, FieldText& value) const {
    if (prepared.source != ValueSource::kField && !(useTotals_ && prepared.item->kind == 'N'))
      return StoredValue(prepared);
    value = OutputItemText(layout_.layout(), totals_, prepared.number, useTotals_);
    value.TrimRight();
    return value.view();
  }

  bool RecordReady() {
    if (layout_.layout().slots == nullptr) return false;
    Table* table = SlotTable(kMainSlot);
    return table == nullptr || LoadCurrentRecord(*table);
  }

  void RenderItem(const PreparedItem& prepared) {
    const OutputItem& item = *prepared.item;
    int memoLength = 0;
    FieldText value;
    std::string_view shown;
    bool written = true;
    if (prepared.memo) {
      memoLength = LoadMemoText(item.slot, item.fieldNumber);
      written = !(item.leaveOutWhenEmpty && memoLength == 0);
    } else if (item.width > 0) {
      shown = Shown(prepared, value);
      written = !(item.leaveOutWhenEmpty && shown.empty());
    }

    if (written && item.align) Pad();
    Text(Substituted(prepared.before, before_), prepared.before, written);

    if (prepared.memo) {
      MemoValue(item, memoLength, written);
    } else if (item.width > 0 && written) {
      Value(shown, item.width);
    } else {
      target_.column += item.width;
    }

    std::string_view after = Substituted(prepared.after, after_);
    if (prepared.memo && (after.empty() || after[0] != '\r')) Pad();
    Text(after, prepared.after, written);
  }

  // The text with its control-D codes replaced; a text without any is
  // used as it is.
  static std::string_view Substituted(const PreparedText& text, std::string& scratch) {
    if (!text.codes) return text.text;
    scratch = SubstituteCodes(std::string(text.text));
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

  // A text before or after (text, as substituted from prepared): written
  // and counted on both positions, or, for an item left out, counted on the
  // target only.
  void Text(std::string_view text, const PreparedText& prepared, bool written) {
    if (text.empty()) return;
    Movement move = prepared.move;
    if (prepared.codes) MovementOf(text, move);
    if (!written) {
      Move(move, target_);
      return;
    }
    if (!good_) return;
    good_ = sink_.Send(text);
    if (!good_) return;
    Move(move, written_);
    Move(move, target_);
  }

  bool Send(std::string_view text) {
    if (!good_ || text.empty()) return good_;
    Movement move;
    good_ = sink_.SendCounted(text, move);
    if (good_) Move(move, written_);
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

  const PreparedLayout& layout_;
  const ColumnTotals& totals_;
  Sink& sink_;
  bool useTotals_;
  bool good_ = true;
  Position written_;
  Position target_;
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
  const OutputItem& item = layout.items[i];
  if (useTotals && item.kind == 'N') {
    for (const TotalEntry& entry : totals.entries) {
      if (entry.slot != item.slot || entry.fieldNumber != item.fieldNumber) continue;
      FieldText text = FixedNumberText(entry.sum, item.width, item.decimals);
      if (item.width != item.recordWidth)
        ReformatNumber(text, item.width, item.decimals);
      else
        text.resize(item.width);
      return text;
    }
  }
  return FieldDisplayText(item.kind, item.fieldNumber, item.recordOffset, item.recordWidth,
                          item.width, item.decimals, item.slot, true);
}
