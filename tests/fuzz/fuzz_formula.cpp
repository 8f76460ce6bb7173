// libFuzzer target over the formula language: the input is a formula,
// evaluated for a number, a text and a yes/no result over a small in-memory
// table, and also defined as formula fields (one of which refers to the
// others and one to itself) that are computed as a card would show them.
// Every message is answered at once. Checks that texts stay within 80
// characters and that no evaluation is left running.
//
// Input layout: byte 0 chooses the type of the formula field (bits 0-1: N,
// C, D, L) and its decimals (bits 2-4); the rest is the formula text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "cards/cards_module.h"
#include "cards/field_text.h"
#include "cards/formula.h"
#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "enter_console.h"
#include "host/console.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "table/table.h"
#include "enter_console.h"

namespace {

Table mainTable;

void AddField(const char* name, char type, int width, int decimals) {
  FieldDef def;
  def.name = name;
  def.type = type;
  def.width = static_cast<uint8_t>(width);
  def.decimals = static_cast<uint8_t>(decimals);
  def.offset = mainTable.recordLength;
  mainTable.fields.push_back(def);
  mainTable.recordLength = static_cast<uint16_t>(mainTable.recordLength + width);
  ++mainTable.fieldCount;
}

void SetUp() {
  host::Install(std::make_unique<EnterConsole>());
  ResetScreen();
  InitKeyboard();
  InitCards();
  FieldDef flag;
  flag.name = "*";
  flag.width = 1;
  mainTable.fields.push_back(flag);
  mainTable.recordLength = 1;
  AddField("NAAM", 'C', 10, 0);
  AddField("PLAATS", 'C', 15, 0);
  AddField("PRIJS", 'N', 8, 2);
  AddField("AANTAL", 'N', 4, 0);
  AddField("DATUM", 'D', 8, 0);
  AddField("BETAALD", 'L', 1, 0);
  AddField("NOTITIE", 'M', 10, 0);
  mainTable.recordBuffer =
      " Jan       Amsterdam         12.50   3"
      "19901024"
      "J"
      "          ";
  mainTable.recordBuffer.resize(mainTable.recordLength, ' ');
  mainTable.recordCount = 1;
  mainTable.bufferedRecord = 1;
  currentRecord = 1;
  SetMainTableSlot(mainTable);
}

void Check(std::string_view text) {
  if (text.size() > 80) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  if (size == 0) return 0;
  const char types[] = {'N', 'C', 'D', 'L'};
  char type = types[data[0] & 3];
  int decimals = (data[0] >> 2) & 7;
  std::string formula(reinterpret_cast<const char*>(data + 1), size - 1);

  for (ResultKind kind : {ResultKind::Number, ResultKind::Text, ResultKind::YesNo}) {
    Check(EvaluateFormula(formula, kind, true).text.view());
  }

  ClearFormulaFields();
  DefineFormulaField("EIGEN", type, 12, decimals, formula);
  DefineFormulaField("VOLGEND", 'N', 10, 2, "6:EIGEN + 6:TEKST * 2");
  DefineFormulaField("TEKST", 'C', 30, 0, formula);
  DefineFormulaField("ZELF", 'C', 10, 0, "6:ZELF + 6:EIGEN");
  DefineFormulaField("JA", 'L', 1, 0, formula);
  ClearFormulaResults();
  for (int n = 1; n <= formulaTable.fieldCount; ++n) {
    Check(SlotFieldText(kFormulaSlot, n).view());
    const FieldDef& def = formulaTable.fields[n];
    Check(FieldDisplayText({.kind = type,
                            .field = n,
                            .offset = def.offset,
                            .width = def.width,
                            .displayWidth = 80,
                            .decimals = decimals,
                            .slot = kFormulaSlot,
                            .withDateForm = true})
              .view());
  }
  if (FormulaNestingDepth() != 0) std::abort();
  if (formulaTable.recordBuffer.size() != formulaTable.recordLength) std::abort();
  return 0;
}
