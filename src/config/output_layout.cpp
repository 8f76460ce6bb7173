#include "config/output_layout.h"

#include "cards/field_text.h"
#include "cards/memo_text.h"
#include "cards/table_slots.h"
#include "config/config_line.h"
#include "config/config_reader.h"
#include "config/printer_defs.h"
#include "config/progress.h"
#include "screen/colours.h"
#include "screen/text_output.h"
#include "screen/text_utils.h"
#include "table/table.h"

OutputLayout cardClipboardLayout;
OutputLayout listClipboardLayout;

namespace {

constexpr size_t kMaxText = 255;
constexpr int kMaxWidth = 80;
constexpr int kMemoWidth = 50;
constexpr int kMemoRecordWidth = 10;
constexpr int kDateRecordWidth = 8;
constexpr int kMaxNumberWidth = 14;
constexpr int kMaxDateForm = 10;

// The reading pass whose first printer header has written its progress line.
int printerProgressPass = -1;

uint8_t Byte(int32_t value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<uint8_t>(value);
}

void PrinterProgress() {
  if (printerProgressPass != readingPass) {
    printerProgressPass = readingPass;
    ProgressLine(" Inlezen printers");
  } else {
    UseHighColour();
    TextWrite(".");
  }
}

// One more line of a text before or after: joined to the old text by CR LF.
void AddTextLine(std::optional<std::string>& text, const std::string& line) {
  text = text ? *text + "\r\n" + line : line;
  if (text->size() > kMaxText) text->resize(kMaxText);
}

void AddOutputItem(OutputLayout& layout, const std::string& line, int slot) {
  OutputItem* item = AddFieldListEntry(layout.items);
  if (item == nullptr) return;  // the 76th: reported, the line itself is taken
  int field = LayoutFieldNumber(slot, line);
  FieldDef def;
  def.width = 1;
  const Table* table = SlotTable(slot);
  if (table != nullptr && field < static_cast<int>(table->fields.size()))
    def = table->fields[field];

  item->fieldNumber = Byte(field);
  item->recordOffset = def.offset;
  item->recordWidth = def.width;
  item->kind = def.type;
  item->decimals = def.decimals;
  item->width = def.type == 'L' ? 3 : def.type == 'M' ? kMemoWidth : def.width;
  item->align = layout.items.count > 1;
  item->leaveOutWhenEmpty = false;
  item->slot = static_cast<uint8_t>(slot);
  NormaliseOutputItem(*item);
  if (def.type == 'M') EnsureMemoBuffer();
}

}  // namespace

void StartOutputLayout(OutputLayout& layout, const std::string& line) {
  int32_t count = StrToIntDef(line, 0);
  if (count <= 0) return;  // the layout stays as it was
  FreeOutputLayout(layout);
  PrinterProgress();
  // Above 75 items: "Veldnummer n buiten bereik." and the layout stays empty.
  if (!CreateFieldList(layout.items, count)) return;
  layout.slots = tableSlots;
}

bool OutputLine(OutputLayout& layout, int subNumber, const std::string& line) {
  if (!layout.Exists()) return false;
  if (subNumber != 1 && layout.items.count == 0) return false;
  if (subNumber == 1) {
    AddOutputItem(layout, line, LayoutSlot(ItemValue(line, 2)));
    return true;
  }
  OutputItem& item = layout.items.Last();
  int32_t i1 = ItemValue(line, 1);
  switch (subNumber) {
    case 3:
      item.width = Byte(i1);
      break;
    case 4:
      item.decimals = Byte(i1);
      break;
    case 5:
      item.align = IsYes(line);
      break;
    case 6:
      item.leaveOutWhenEmpty = IsYes(line);
      break;
    case 99:
      AddTextLine(item.textBefore, line);
      break;
    case 199:
      AddTextLine(item.textAfter, line);
      break;
    case 255:
      NormaliseOutputItem(item);
      break;
    default:
      break;  // accepted, no effect
  }
  return true;
}

void FreeOutputLayout(OutputLayout& layout) { layout = OutputLayout{}; }

void NormaliseOutputItem(OutputItem& item) {
  if (item.width > kMaxWidth) item.width = kMaxWidth;
  item.kind = DisplayKind(item.kind);
  switch (item.kind) {
    case 'L':
      if (item.width > 3) item.width = 3;
      break;
    case 'D': {
      int form = item.decimals > kMaxDateForm ? kMaxDateForm : item.decimals;
      if (form == 1 || form == 2) form = 3;
      item.decimals = static_cast<uint8_t>(form);
      // A date and time shows its time after the date.
      const bool withTime = item.recordWidth == kDateTimeWidth;
      item.width = static_cast<uint8_t>((item.width - form < 10 ? form + 8 : form + 10) +
                                        (withTime ? kShownTimeWidth : 0));
      item.recordWidth = withTime ? kDateTimeWidth : kDateRecordWidth;
      break;
    }
    case 'N':
      if (item.width > kMaxNumberWidth) item.width = kMaxNumberWidth;
      if (item.width > item.recordWidth) item.width = item.recordWidth;
      item.decimals = NumberDecimals(item.width, item.decimals);
      break;
    case 'M':
      item.recordWidth = kMemoRecordWidth;
      break;
    default:
      if (item.width > item.recordWidth) item.width = item.recordWidth;
      break;
  }
}

OutputLayout* OutputLayoutOfSection(int section) {
  if (section == 70 || section == 71) return &cardClipboardLayout;
  if (section == 72 || section == 73) return &listClipboardLayout;
  if (section < 110 || section > 137) return nullptr;
  PrinterDef& printer = printerDefs[section / 10 - 10];
  switch (section % 10) {
    case 0:
    case 1:
      return &printer.cardLayout;
    case 2:
    case 3:
      return &printer.lineLayout;
    case 4:
    case 5:
      return &printer.headerLayout;
    case 6:
    case 7:
      return &printer.footerLayout;
    default:
      return nullptr;
  }
}

bool OutputSectionLine(int section, int subNumber, const std::string& line) {
  OutputLayout* layout = OutputLayoutOfSection(section);
  if (layout == nullptr) return true;
  if (section % 2 == 0) {
    StartOutputLayout(*layout, line);
    return true;
  }
  return OutputLine(*layout, subNumber, line);
}
