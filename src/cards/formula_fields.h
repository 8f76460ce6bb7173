#pragma once
// Formula fields: computed fields that live in a pseudo-table without a file,
// table slot 6 ("Formule veld"). Each is computed when a card first needs it;
// its text stays in the pseudo-table's record until the results are cleared
// (every card display, list line, printed card and index key starts so).

#include <string>
#include <string_view>

#include "cards/formula.h"
#include "cards/short_text.h"

struct Table;

inline constexpr int kMaxFormulaFields = 75;
inline constexpr int kMaxFormulaLength = 255;

// The pseudo-table: field array entry 0 plus one entry per formula field,
// laid out back to back from offset 0; its recordBuffer holds the texts of
// the current card and is slot 6's record.
extern Table formulaTable;
// Formula texts of fields 1..75 (entry 0 unused).
extern std::string formulaTexts[kMaxFormulaFields + 1];
// Set when formula field n has been computed for the current card.
extern bool formulaComputed[kMaxFormulaFields + 1];

// Slot 6 gets its name and an empty formula table (program start).
void CreateFormulaTable();
// Adds a formula field (a 76th is ignored without a message). The name loses
// trailing blanks and is cut to 10, a width of 0 becomes 1, decimals are kept
// only for type N, the formula is cut to 255 characters.
void DefineFormulaField(const std::string& name, char type, int width, int decimals,
                        const std::string& formula);
// Removes every formula field (before a configuration is read).
void ClearFormulaFields();
// Forgets every computed result.
void ClearFormulaResults();
// Frees everything (program end).
void DisposeFormulaTable();

// Evaluates formula field n (reporting on) for the kind the type letter asks
// (N and D a number, L yes/no, any other a text), stores the text in the
// pseudo-record with the field's own type and width, marks it computed and
// returns the text as computed: N in fixed point with decimals right-aligned
// in displayWidth, D as YYYYMMDD of the whole days, L "Ja" or "Nee".
// A number whose text is longer than the field is stored as the same number
// in the field's width (with the field's own decimals when the asked ones do
// not fit, as asterisks when neither does), and shown so when displayWidth
// is the field's width.
FieldText ComputeFormulaField(int n, char type, int displayWidth, int decimals);

// EvaluateFormula on formulaTexts[n]; nothing (empty, 0, no error) for n out
// of range or a field without formula.
FormulaResult EvaluateFormulaField(int n, ResultKind kind, bool report);

// How many formula evaluations are running now (the nesting guard reads it).
int FormulaNestingDepth();
// Formula fields may be nested this deep below the field shown: a third
// level is refused. This count alone ends a field that refers to itself: it
// is computed three times over, the innermost time from the empty text.
inline constexpr int kMaxFormulaNesting = 3;
