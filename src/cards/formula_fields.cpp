#include "cards/formula_fields.h"

#include <cmath>

#include "cards/calendar.h"
#include "cards/field_text.h"
#include "cards/table_slots.h"
#include "screen/text_utils.h"
#include "table/table.h"

Table formulaTable;
std::string formulaTexts[kMaxFormulaFields + 1];
bool formulaComputed[kMaxFormulaFields + 1];

namespace {

constexpr int kMaxFormulaFieldWidth = 80;  // no text is longer

int nestingDepth = 0;

// Entry 0 of the pseudo-table's field array takes no room.
void EmptyFields() {
  formulaTable.fields.assign(1, FieldDef{});
  formulaTable.fields[0].width = 0;
  formulaTable.fieldCount = 0;
  formulaTable.recordLength = 0;
  formulaTable.recordCount = 0;
  formulaTable.bufferedRecord = 0;
}

// The fields back to back from offset 0; a new record of blanks.
void LayOutRecord() {
  int offset = 0;
  for (int i = 1; i <= formulaTable.fieldCount; ++i) {
    formulaTable.fields[i].offset = static_cast<uint16_t>(offset);
    offset += formulaTable.fields[i].width;
  }
  formulaTable.recordLength = static_cast<uint16_t>(offset);
  formulaTable.recordBuffer.assign(offset, ' ');
  tableSlots[kFormulaSlot].slotRecordBuffer = &formulaTable.recordBuffer;
}

// The whole days of a number; a value that is no 32-bit day number gives a
// blank date.
int32_t WholeDays(double value) {
  if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) return -1;
  return static_cast<int32_t>(std::trunc(value));
}

// A text kept for handing to the table layer without a new heap block each
// time (it is used for one call at a time, never across a nested evaluation).
std::string& Scratch(std::string_view text) {
  static std::string scratch;
  scratch.assign(text);
  return scratch;
}

// The record's text of a number value whose shown text is longer than its
// field: the same number right-aligned in the field's width, so that every
// later use reads the value that was shown and not its first width
// characters (which would make "     12.50" in a field of 8 read as 12).
// It keeps the decimals it was shown with, or else the field's own when they
// are fewer and the number then fits; a number that fits neither way, or
// was shown as asterisks, is held as asterisks, as a table holds a value too
// wide for its field.
FieldText NumberForRecord(double value, const FieldDef& def, int decimals) {
  FieldText text = FixedNumberText(value, def.width, decimals);
  if (static_cast<int>(text.size()) > def.width && def.decimals < decimals)
    text = FixedNumberText(value, def.width, def.decimals);
  if (static_cast<int>(text.size()) > def.width) return Asterisks(def.width);
  return text;
}

}  // namespace

void CreateFormulaTable() {
  DisposeFormulaTable();
  tableSlots[kFormulaSlot].slotName = "Formule veld";
  tableSlots[kFormulaSlot].slotTable = &formulaTable;
}

void DefineFormulaField(const std::string& name, char type, int width, int decimals,
                        const std::string& formula) {
  if (formulaTable.fieldCount >= kMaxFormulaFields) return;
  if (formulaTable.fields.empty()) EmptyFields();
  FieldDef def;
  def.name = TrimRight(name).substr(0, 10);
  def.type = type;
  if (width < 1) width = 1;
  if (width > kMaxFormulaFieldWidth) width = kMaxFormulaFieldWidth;
  def.width = static_cast<uint8_t>(width);
  if (type != 'N' || decimals < 0) decimals = 0;
  if (decimals > 255) decimals = 255;
  def.decimals = static_cast<uint8_t>(decimals);
  formulaTable.fields.push_back(def);
  ++formulaTable.fieldCount;
  formulaTexts[formulaTable.fieldCount] = formula.substr(0, kMaxFormulaLength);
  LayOutRecord();
}

void ClearFormulaFields() {
  for (std::string& text : formulaTexts) text = std::string();
  EmptyFields();
  formulaTable.recordBuffer = std::string();
  tableSlots[kFormulaSlot].slotRecordBuffer = nullptr;
  ClearFormulaResults();
}

void ClearFormulaResults() {
  for (bool& computed : formulaComputed) computed = false;
}

void DisposeFormulaTable() {
  ClearFormulaFields();
  formulaTable.fields = std::vector<FieldDef>();
  EmptyFields();
  nestingDepth = 0;
}

int FormulaNestingDepth() { return nestingDepth; }

FormulaResult EvaluateFormulaField(int n, ResultKind kind, bool report) {
  if (n < 1 || n > formulaTable.fieldCount || formulaTexts[n].empty()) return FormulaResult();
  return EvaluateFormula(formulaTexts[n], kind, report);
}

FieldText ComputeFormulaField(int n, char type, int displayWidth, int decimals) {
  FieldText text;
  if (n < 1 || n > formulaTable.fieldCount) return text;
  double number = 0;

  ++nestingDepth;
  switch (type) {
    case 'N':
      number = EvaluateFormulaField(n, ResultKind::Number, true).number;
      text = FixedNumberText(number, displayWidth, decimals);
      break;
    case 'D':
      text = StoredDateText(WholeDays(EvaluateFormulaField(n, ResultKind::Number, true).number));
      break;
    case 'L':
      text = EvaluateFormulaField(n, ResultKind::YesNo, true).number != 0 ? "Ja" : "Nee";
      break;
    default:
      text = EvaluateFormulaField(n, ResultKind::Text, true).text;
      break;
  }
  --nestingDepth;

  const FieldDef& def = formulaTable.fields[n];
  FieldText held;
  std::string_view stored = text.view();
  if (type == 'N' && static_cast<int>(text.size()) > def.width) {
    held = NumberForRecord(number, def, decimals);
    stored = held.view();
    // At the field's own width the shown text is cut to the width: what the
    // record holds is shown instead.
    if (displayWidth == def.width) text = held;
  }
  PutFieldText(Scratch(stored), formulaTable.recordBuffer, def.type, def.offset, def.width);
  formulaComputed[n] = true;
  return text;
}
