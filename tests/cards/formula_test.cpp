// The formula language: numbers, texts, conditions, the errors and their
// messages, and formula fields with their computed-once results and the
// nesting guard.

#include "cards/formula.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "support/cards_test.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FormulaTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    UseFields({{"NAAM", 'C', 10},
               {"PLAATS", 'C', 15},
               {"PRIJS", 'N', 8, 2},
               {"AANTAL", 'N', 4},
               {"DATUM", 'D', 8},
               {"LEVERDATUM", 'D', 8},
               {"BESTELDATM", 'D', 8},
               {"BETAALD", 'L', 1},
               {"A", 'N', 4},
               {"B", 'N', 4},
               {"C", 'N', 4}});
    Put("NAAM", "Jan");
    Put("PLAATS", "Utrecht");
    Put("PRIJS", "   12.50");
    Put("AANTAL", "   3");
    Put("DATUM", "19901024");
    Put("LEVERDATUM", "19901101");
    Put("BESTELDATM", "19901024");
    Put("BETAALD", "N");
  }

  FormulaResult Quiet(const std::string& formula, ResultKind kind) {
    return EvaluateFormula(formula, kind, false);
  }
};

struct NumberCase {
  const char* formula;
  double value;
  bool error;
};

TEST_F(FormulaTest, NumberExpressions) {
  const NumberCase cases[] = {
      {"2 + 3 * 4", 14, false},
      {"(2 + 3) * 4", 20, false},
      {"-5 + 2", -3, false},
      {"+5 - 7", -2, false},
      {"10 / 4", 2.5, false},
      {"200 % 15", 30, false},
      {"7 / 0", 0, true},
      {"7 / 0 + 1", 1, true},
      {"2 * -3", 0, true},
      {".5 * 4", 2, false},
      {"1.5.2 + 1", 1, false},  // not a valid number: 0
      {"3 4", 3, false},        // tokens after the expression are ignored
      {"((2))", 2, false},
      {"(2 + 3 * 4", 14, false},  // the token after it counts as ")"
      {"PRIJS * AANTAL", 37.5, false},
      {"PRIJS*AANTAL", 37.5, false},
      {"prijs * aantal", 37.5, false},
      {"0:PRIJS", 12.5, false},
      {"LEVERDATUM - BESTELDATM", 8, false},
      {"DATUM - 726763", 0, false},  // 24 October 1990 as a day number
      {"1E5", 0, true},              // a field reference, not a number
      {"ABS(5)", 0, true},
      {"NAAM", 0, true},     // a text field in a number
      {"1:PRIJS", 0, true},  // slots 1-5 hold no table
      {")", 0, true},
      {"", 0, false},
      {"   ", 0, true},
  };
  for (const NumberCase& c : cases) {
    FormulaResult result = Quiet(c.formula, ResultKind::Number);
    EXPECT_DOUBLE_EQ(result.number, c.value) << c.formula;
    EXPECT_EQ(result.error, c.error) << c.formula;
  }
}

TEST_F(FormulaTest, NegatedZeroHasNoSign) {
  EXPECT_FALSE(std::signbit(Quiet("-0", ResultKind::Number).number));
  EXPECT_FALSE(std::signbit(Quiet("-(2 - 2)", ResultKind::Number).number));
}

TEST_F(FormulaTest, AnEmptyDateCountsAsMinusOne) {
  Put("DATUM", "");
  EXPECT_EQ(Quiet("DATUM", ResultKind::Number).number, -1);
  EXPECT_EQ(Quiet("DATUM + 30", ResultKind::Number).number, 29);
  Put("DATUM", "19901324");
  EXPECT_EQ(Quiet("DATUM", ResultKind::Number).number, -2);
}

struct TextCase {
  const char* formula;
  const char* text;
  bool error;
};

TEST_F(FormulaTest, TextExpressions) {
  const TextCase cases[] = {
      {"NAAM + ', ' + PLAATS", "Jan       , Utrecht        ", false},
      {"NAAM - ', ' + PLAATS", "Jan, Utrecht        ", false},
      {"NAAM - PLAATS", "JanUtrecht        ", false},
      {"\"it's\"", "it's", false},
      {"'say \"hi\"'", "say \"hi\"", false},
      {"'Kleine Letters'", "Kleine Letters", false},
      {"'open", "open", false},  // an unclosed literal runs to the end
      {"DATUM", "19901024", false},
      {"NAAM + PRIJS", "Jan          12.50", true},
      {"NAAM + 5", "Jan       ", true},
      {"LEFT(NAAM)", "", true},
      {"ONBEKEND + 'x'", "x", true},
  };
  for (const TextCase& c : cases) {
    FormulaResult result = Quiet(c.formula, ResultKind::Text);
    EXPECT_EQ(result.text.str(), c.text) << c.formula;
    EXPECT_EQ(result.error, c.error) << c.formula;
  }
}

TEST_F(FormulaTest, TextIsCutAt80Characters) {
  std::string fifty(50, 'x');
  FormulaResult result = Quiet("'" + fifty + "' + '" + fifty + "'", ResultKind::Text);
  EXPECT_EQ(result.text.str(), std::string(80, 'x'));
}

struct ConditionCase {
  const char* formula;
  bool yes;
  bool error;
};

TEST_F(FormulaTest, Conditions) {
  const ConditionCase cases[] = {
      {"PLAATS = 'Utrecht'", true, false},
      {"PLAATS = 'utrecht'", false, false},  // case matters
      {"PLAATS $ 'Utrecht, Amersfoort'", true, false},
      {"'trec' $ PLAATS", true, false},
      {"'' $ PLAATS", true, false},
      {"PLAATS < 'Zwolle'", true, false},
      {"'Utr' < PLAATS", true, false},  // a beginning is smaller
      {"NAAM >= 'M'", true, false},     // on texts: not equal
      {"NAAM >= 'Jan'", false, false},
      {"NAAM <> 'Jan'", false, false},
      {"PRIJS >= 12.5 .AND. PRIJS <= 20", true, false},
      {"PRIJS >= 100 .AND. PRIJS <= 200", false, false},
      {"PRIJS = 12.5", true, false},
      {"PRIJS <= 12.5", true, false},
      {"PRIJS < 12.5", false, false},
      {"PRIJS > 12.5", false, false},
      {"PRIJS # 12.5", false, false},
      {"PRIJS => 12.5", false, false},  // every other operator: not equal
      {"PRIJS == 12.5", false, false},
      {"AANTAL < 4", true, false},
      {"AANTAL > 3", false, false},
      {".T.", true, false},
      {".F.", false, false},
      {".NOT. .F.", true, false},
      {".NOT. BETAALD", true, false},
      {"BETAALD", false, false},
      {"PRIJS * 2", false, true},
      {"NAAM", false, true},
      {"ISNIL(NAAM)", false, true},
      {"", false, false},
  };
  for (const ConditionCase& c : cases) {
    FormulaResult result = Quiet(c.formula, ResultKind::YesNo);
    EXPECT_EQ(result.number, c.yes ? 1 : 0) << c.formula;
    EXPECT_EQ(result.error, c.error) << c.formula;
  }
}

TEST_F(FormulaTest, YesNoFieldsReadTheirFirstCharacter) {
  const struct {
    const char* stored;
    bool yes;
  } cases[] = {{"J", true}, {"Y", true}, {"T", true}, {" ", true}, {"N", false}, {"F", false}};
  for (const auto& c : cases) {
    Put("BETAALD", c.stored);
    EXPECT_EQ(Quiet("BETAALD", ResultKind::YesNo).number, c.yes ? 1 : 0) << c.stored;
    EXPECT_EQ(Quiet(".NOT. BETAALD", ResultKind::YesNo).number, c.yes ? 0 : 1) << c.stored;
  }
}

TEST_F(FormulaTest, ContainmentIsCaseSensitive) {
  Put("PLAATS", "Amersfoort");
  EXPECT_EQ(Quiet("PLAATS $ 'Utrecht, Amersfoort'", ResultKind::YesNo).number, 1);
  Put("PLAATS", "Amsterdam");
  EXPECT_EQ(Quiet("PLAATS $ 'Utrecht, Amersfoort'", ResultKind::YesNo).number, 0);
  EXPECT_EQ(Quiet("'ams' $ PLAATS", ResultKind::YesNo).number, 0);
  EXPECT_EQ(Quiet("'Ams' $ PLAATS", ResultKind::YesNo).number, 1);
}

TEST_F(FormulaTest, ConditionsHaveNoPrecedence) {
  Put("A", "1");
  Put("B", "0");
  Put("C", "0");
  // (A = 1 .OR. B = 2) .AND. C = 3, not A = 1 .OR. (B = 2 .AND. C = 3).
  EXPECT_EQ(Quiet("A = 1 .OR. B = 2 .AND. C = 3", ResultKind::YesNo).number, 0);
  EXPECT_EQ(Quiet("C = 3 .AND. B = 2 .OR. A = 1", ResultKind::YesNo).number, 1);
  // Every dotted word other than AND joins as OR.
  EXPECT_EQ(Quiet("B = 2 .XOR. A = 1", ResultKind::YesNo).number, 1);
}

TEST_F(FormulaTest, ParenthesesCannotGroupConditions) {
  Put("A", "1");
  AnswerMessages();
  FormulaResult result = EvaluateFormula("(A = 1 .OR. B = 2) .AND. C = 3", ResultKind::YesNo, true);
  EXPECT_EQ(result.number, 0);
  EXPECT_THAT(messages, ElementsAre("Fout in formule: (A = 1 .OR. B = 2) .AND. C = 3 (positie 7: "
                                    "\"1\" vergelijkings operator verwacht)."));
}

TEST_F(FormulaTest, MessagesNameThePositionAndTheToken) {
  const struct {
    const char* formula;
    ResultKind kind;
    const char* message;
  } cases[] = {
      {"PRIJS * AANTL", ResultKind::Number,
       "Fout in formule: PRIJS * AANTL (positie 13: \"AANTL\" onbekend veld)."},
      {"AANTL + 1", ResultKind::Number,
       "Fout in formule: AANTL + 1 (positie 6: \"AANTL\" onbekend veld)."},
      {"AANTL + FOUT / 0", ResultKind::Number,  // only the first error is shown
       "Fout in formule: AANTL + FOUT / 0 (positie 6: \"AANTL\" onbekend veld)."},
      {"7 / 0", ResultKind::Number, "Fout in formule: 7 / 0 (positie 5: \" \" delen door nul)."},
      {"2 * -3", ResultKind::Number,
       "Fout in formule: 2 * -3 (positie 5: \"-\" geen getalwaarde)."},
      {"NAAM + 5", ResultKind::Text,
       "Fout in formule: NAAM + 5 (positie 8: \"5\" geen tekstwaarde)."},
      {"PRIJS * 2", ResultKind::YesNo,
       "Fout in formule: PRIJS * 2 (positie 9: \" \" vergelijkings operator verwacht)."},
      {"NAAM", ResultKind::YesNo,
       "Fout in formule: NAAM (positie 4: \" \" vergelijkings operator verwacht)."},
      {"ISNIL(NAAM)", ResultKind::YesNo,
       "Fout in formule: ISNIL(NAAM) (positie 5: \"ISNIL\" geen ja/nee waarde)."},
  };
  for (const auto& c : cases) {
    messages.clear();
    AnswerMessages();
    FormulaResult result = EvaluateFormula(c.formula, c.kind, true);
    EXPECT_TRUE(result.error) << c.formula;
    EXPECT_THAT(messages, ElementsAre(c.message)) << c.formula;
  }
}

TEST_F(FormulaTest, TrialScansShowNoErrors) {
  // The left side is tried as a number first, which fails for texts and
  // yes/no fields; that is never shown.
  const char* formulas[] = {"NAAM = 'Jan'", "BETAALD", ".NOT. BETAALD .AND. NAAM $ 'Jan Piet'"};
  for (const char* formula : formulas) {
    FormulaResult result = EvaluateFormula(formula, ResultKind::YesNo, true);
    EXPECT_FALSE(result.error) << formula;
  }
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(FormulaTest, WithoutReportNothingIsShown) {
  EXPECT_TRUE(EvaluateFormula("PRIJS * AANTL", ResultKind::Number, false).error);
  EXPECT_THAT(messages, IsEmpty());
}

// Formula fields -----------------------------------------------------------

class FormulaFieldTest : public FormulaTest {
 protected:
  int Field(const std::string& name) { return FindField(formulaTable, name); }
  std::string Shown(const std::string& name) {
    return SlotFieldText(kFormulaSlot, Field(name)).str();
  }
  std::string Stored(const std::string& name) {
    const FieldDef& def = formulaTable.fields[Field(name)];
    return formulaTable.recordBuffer.substr(def.offset, def.width);
  }
};

TEST_F(FormulaFieldTest, DefinitionsAreLaidOutBackToBack) {
  DefineFormulaField("TOTAAL  ", 'N', 10, 2, "PRIJS * AANTAL");
  DefineFormulaField("LANGE_NAAM_X", 'C', 0, 3, "NAAM");
  DefineFormulaField("LATER", 'D', 8, 2, "DATUM + 30");
  ASSERT_EQ(formulaTable.fieldCount, 3);
  const FieldDef& totaal = formulaTable.fields[1];
  const FieldDef& lang = formulaTable.fields[2];
  const FieldDef& later = formulaTable.fields[3];
  EXPECT_EQ(totaal.name, "TOTAAL");
  EXPECT_EQ(totaal.offset, 0);
  EXPECT_EQ(totaal.decimals, 2);
  EXPECT_EQ(lang.name, "LANGE_NAAM");
  EXPECT_EQ(lang.width, 1);
  EXPECT_EQ(lang.decimals, 0);
  EXPECT_EQ(lang.offset, 10);
  EXPECT_EQ(later.offset, 11);
  EXPECT_EQ(later.decimals, 0);
  EXPECT_EQ(formulaTable.recordLength, 19);
  EXPECT_EQ(formulaTable.recordBuffer.size(), 19u);
  EXPECT_EQ(tableSlots[kFormulaSlot].slotRecordBuffer, &formulaTable.recordBuffer);
  EXPECT_EQ(tableSlots[kFormulaSlot].slotName, "Formule veld");
}

TEST_F(FormulaFieldTest, A76thFieldIsIgnored) {
  for (int i = 1; i <= 76; ++i) DefineFormulaField("F" + std::to_string(i), 'N', 2, 0, "1");
  EXPECT_EQ(formulaTable.fieldCount, 75);
  EXPECT_EQ(Field("F76"), 0);
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(FormulaFieldTest, ClearingRemovesEveryField) {
  DefineFormulaField("TOTAAL", 'N', 10, 2, "PRIJS * AANTAL");
  ClearFormulaFields();
  EXPECT_EQ(formulaTable.fieldCount, 0);
  EXPECT_EQ(Field("TOTAAL"), 0);
  EXPECT_EQ(tableSlots[kFormulaSlot].slotRecordBuffer, nullptr);
  EXPECT_EQ(SlotFieldText(kFormulaSlot, 1).str(), "");
}

TEST_F(FormulaFieldTest, EachTypeIsComputedAndStored) {
  DefineFormulaField("TOTAAL", 'N', 10, 2, "PRIJS * AANTAL");
  DefineFormulaField("BTW", 'N', 10, 2, "6:TOTAAL % 19");
  DefineFormulaField("LATER", 'D', 8, 0, "DATUM + 30");
  DefineFormulaField("DUUR", 'L', 1, 0, "PRIJS > 10");
  DefineFormulaField("ADRES", 'C', 20, 0, "NAAM - ', ' + PLAATS");
  EXPECT_EQ(Shown("BTW"), "      7.13");  // 19 % of 37.50 = 7.125
  EXPECT_EQ(Stored("TOTAAL"), "     37.50");
  EXPECT_EQ(Shown("LATER"), "19901123");
  EXPECT_EQ(Shown("DUUR"), "J");
  EXPECT_EQ(Stored("DUUR"), "Y");
  EXPECT_EQ(Shown("ADRES"), "Jan, Utrecht        ");
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(FormulaFieldTest, ComputedTextIsReturnedUncut) {
  DefineFormulaField("ADRES", 'C', 5, 0, "NAAM - ', ' + PLAATS");
  FieldText text = ComputeFormulaField(Field("ADRES"), 'C', 5, 0);
  EXPECT_EQ(text.str(), "Jan, Utrecht        ");
  EXPECT_EQ(Stored("ADRES"), "Jan, ");
  EXPECT_TRUE(formulaComputed[Field("ADRES")]);
}

// A number field first shown wider than its field keeps the number it
// showed: its record holds that number right-aligned in the field's width
// (with the field's own decimals when the shown ones do not fit, as
// asterisks when neither does), not the shown text's first characters.
// Every later use of the card, at any width, in another formula or at the
// field's own width, reads it so. A shown text that fits the field is
// stored as it is.
TEST_F(FormulaFieldTest, ANumberShownWiderThanItsFieldKeepsItsValue) {
  const struct {
    int width, decimals;            // the field's
    const char* formula;            // its value
    int shownWidth, shownDecimals;  // where it is first shown
    const char* shown;
    const char* stored;  // the record's text, and the field at its own width
    const char* later;   // then shown at width 12 with 2 decimals
    const char* twice;   // another formula field, F * 2 in width 10 with 2 decimals
  } cases[] = {
      {8, 2, "12.5", 10, 2, "     12.50", "   12.50", "       12.50", "     25.00"},
      {8, 2, "12.5", 8, 2, "   12.50", "   12.50", "       12.50", "     25.00"},
      {8, 2, "12.5", 6, 2, " 12.50", " 12.50  ", "       12.50", "     25.00"},
      {6, 1, "-12.3", 9, 1, "    -12.3", " -12.3", "      -12.30", "    -24.60"},
      {8, 0, "1234.5678", 12, 3, "    1234.568", "1234.568", "     1234.57", "   2469.14"},
      {8, 2, "1234.5678", 12, 4, "   1234.5678", " 1234.57", "     1234.57", "   2469.14"},
      {5, 0, "123456.78", 12, 2, "   123456.78", "*****", "************", nullptr},
      // At its own width a number longer than the field shows the record.
      {8, 0, "123456.78", 8, 2, "  123457", "  123457", "   123457.00", " 246914.00"},
      {8, 2, "123456789", 8, 2, "********", "********", "************", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + " shown at width " + std::to_string(c.shownWidth));
    ClearFormulaFields();
    DefineFormulaField("F", 'N', c.width, c.decimals, c.formula);
    DefineFormulaField("TWEEMAAL", 'N', 10, 2, "6:F * 2");
    const int f = Field("F");
    auto show = [&](int width, int decimals) {
      return ShownText(kFormulaSlot, f, 'N', width, decimals);
    };
    ClearFormulaResults();
    EXPECT_EQ(show(c.shownWidth, c.shownDecimals), c.shown);
    EXPECT_EQ(Stored("F"), c.stored);
    EXPECT_EQ(Shown("F"), c.stored);
    EXPECT_EQ(show(12, 2), c.later);
    if (c.twice != nullptr) {
      EXPECT_EQ(Shown("TWEEMAAL"), c.twice);
    }
  }
  EXPECT_THAT(messages, IsEmpty());
}

TEST_F(FormulaFieldTest, AFieldIsComputedOncePerCardUse) {
  DefineFormulaField("FOUT", 'N', 4, 0, "AANTL + 1");
  DefineFormulaField("SOM", 'N', 4, 0, "6:FOUT + 6:FOUT");
  AnswerMessages();
  EXPECT_EQ(Shown("SOM"), "   2");
  EXPECT_EQ(messages.size(), 1u);  // FOUT evaluated once
  // Later needs of the same card read the stored text.
  EXPECT_EQ(Shown("FOUT"), "   1");
  EXPECT_EQ(messages.size(), 1u);
  // The next card use computes again.
  ClearFormulaResults();
  AnswerMessages();
  EXPECT_EQ(Shown("FOUT"), "   1");
  EXPECT_EQ(messages.size(), 2u);
}

// A field that refers to itself is computed once per level the nesting
// guard allows, the innermost from the empty text; the message comes once.
TEST_F(FormulaFieldTest, ASelfReferenceStopsAtTheNestingLimit) {
  struct Case {
    char type;
    int width;
    const char* formula;
    const char* shown;
  };
  const Case cases[] = {
      {'C', 10, "6:X", "          "},
      {'N', 4, "6:X + 1", "   3"},
      {'C', 5, "'a' + 6:X", "aaa  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    ClearFormulaFields();
    messages.clear();
    DefineFormulaField("X", c.type, c.width, 0, c.formula);
    AnswerMessages();
    EXPECT_EQ(Shown("X"), c.shown);
    EXPECT_THAT(messages, ElementsAre("Stack vol: Formule te diep genest."));
    EXPECT_EQ(FormulaNestingDepth(), 0);
  }
}

TEST_F(FormulaFieldTest, TheThirdLevelBelowTheShownFieldIsRefused) {
  DefineFormulaField("L1", 'N', 4, 0, "6:L2 + 1");
  DefineFormulaField("L2", 'N', 4, 0, "6:L3 + 1");
  DefineFormulaField("L3", 'N', 4, 0, "6:L4 + 1");
  DefineFormulaField("L4", 'N', 4, 0, "1");
  // From L2 the chain is two levels deep: allowed.
  EXPECT_EQ(Shown("L2"), "   3");
  EXPECT_THAT(messages, IsEmpty());
  // From L1, L4 is the third level: it gives the empty text (0).
  ClearFormulaResults();
  AnswerMessages();
  EXPECT_EQ(Shown("L1"), "   3");
  EXPECT_THAT(messages, ElementsAre("Stack vol: Formule te diep genest."));
}

TEST_F(FormulaFieldTest, EvaluatingAFieldWithoutFormulaGivesNothing) {
  DefineFormulaField("LEEG", 'N', 4, 0, "");
  FormulaResult result = EvaluateFormulaField(Field("LEEG"), ResultKind::Number, true);
  EXPECT_EQ(result.number, 0);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(EvaluateFormulaField(0, ResultKind::Text, true).text.str(), "");
  EXPECT_EQ(EvaluateFormulaField(9, ResultKind::Text, true).text.str(), "");
}

}  // namespace
