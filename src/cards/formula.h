#pragma once
// The formula language of formula fields: a dBASE-like expression over the
// fields of the card, evaluated straight from its text for a number, a text
// or a yes/no result. Errors show "Fout in formule: " with the formula, the
// position and the offending token; only the first error of an evaluation is
// shown, and the evaluation runs on to its end with the values it defines.

#include <string_view>

#include "cards/short_text.h"

enum class ResultKind { Number = 0, Text = 1, YesNo = 2 };

struct FormulaResult {
  FieldText text;      // the text result (at most 80 characters)
  double number = 0;   // the number result; 1 or 0 for yes/no
  bool error = false;  // some error arose (shown or not)
};

// Evaluates formula (at most 255 characters are read) for kind. With report,
// the first error is shown in the message box that waits for a key. Tokens
// after the expression are ignored; an empty formula gives empty text and 0.
FormulaResult EvaluateFormula(std::string_view formula, ResultKind kind, bool report);

// The texts of the formula errors 1-6.
inline constexpr const char* kFormulaErrorTexts[7] = {
    "",
    "onbekend veld",
    "geen getalwaarde",
    "geen tekstwaarde",
    "geen ja/nee waarde",
    "delen door nul",
    "vergelijkings operator verwacht",
};
