// Display texts of stored fields: numbers, yes/no, dates, texts, and the
// fixed-point writing of numbers.

#include "cards/field_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cards/calendar.h"
#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "support/cards_test.h"

namespace {

class FieldTextTest : public CardsTest {
 protected:
  void SetUp() override {
    CardsTest::SetUp();
    UseFields({{"BEDRAG", 'N', 8, 2},
               {"LID", 'L', 1},
               {"GEBDAT", 'D', 8},
               {"NAAM", 'C', 10},
               {"KORT", 'C', 4}});
  }
  // FieldDisplayText of a main-table field by name.
  std::string Show(const std::string& name, char kind, int displayWidth, int decimals = 0,
                   bool withDateForm = true) {
    return ShownText(kMainSlot, FindField(table, name), kind, displayWidth, decimals, withDateForm);
  }
};

TEST_F(FieldTextTest, Numbers) {
  const struct {
    const char* stored;
    int displayWidth;
    int decimals;
    const char* shown;
  } cases[] = {
      {"12.5", 8, 2, "    12.5"},  // the field's own width: as stored
      {"12.5", 10, 2, "     12.50"},     {"12.5", 6, 0, "    13"},
      {"-3,75", 10, 1, "      -3.8"},     // a comma counts as the point
      {"12.5", 3, 2, "12.50"},            // more room needed: written in full
      {"", 10, 2, "        "},            // blank stays blank at the field width
      {"********", 10, 2, "**********"},  // too wide for the field: too wide at every width
      {"***", 6, 0, "******"},           {"*", 8, 2, "       *"},
  };
  for (const auto& c : cases) {
    std::string stored = c.stored;
    stored.insert(0, 8 - std::min<size_t>(8, stored.size()), ' ');
    Put("BEDRAG", stored);
    EXPECT_EQ(Show("BEDRAG", 'N', c.displayWidth, c.decimals), c.shown)
        << c.stored << " " << c.displayWidth;
  }
}

TEST_F(FieldTextTest, YesNo) {
  const struct {
    const char* stored;
    const char* wide;
    const char* narrow;
  } cases[] = {{"J", "Ja ", "J"}, {"T", "Ja ", "J"}, {"Y", "Ja ", "J"}, {"N", "Nee", "N"},
               {"F", "Nee", "N"}, {" ", "   ", " "}, {"?", "   ", " "}};
  for (const auto& c : cases) {
    Put("LID", c.stored);
    EXPECT_EQ(Show("LID", 'L', 3), c.wide) << c.stored;
    EXPECT_EQ(Show("LID", 'L', 1), c.narrow) << c.stored;
    EXPECT_EQ(SlotFieldText(kMainSlot, FindField(table, "LID")).str(), c.narrow) << c.stored;
  }
}

TEST_F(FieldTextTest, Dates) {
  const struct {
    const char* stored;
    int form;
    int displayWidth;
    bool withDateForm;
    const char* shown;
  } cases[] = {
      {"19901024", 0, 8, true, "24-10-90"},
      {"19901024", 0, 10, true, "24-10-1990"},
      {"19901024", 3, 11, true, "wo.24-10-90"},
      {"19901024", 5, 15, true, "woen 24-10-1990"},
      {"19901024", 0, 8, false, "19901024"},
      {"19901024", 0, 10, false, "19901024  "},
      {"", 3, 11, true, "           "},
      {"19901324", 0, 10, true, "19901324  "},  // not a date: shown as stored
  };
  for (const auto& c : cases) {
    Put("GEBDAT", c.stored);
    EXPECT_EQ(Show("GEBDAT", 'D', c.displayWidth, c.form, c.withDateForm), c.shown)
        << c.stored << " form " << c.form << " width " << c.displayWidth;
  }
  Put("GEBDAT", "19901024");
  EXPECT_EQ(SlotFieldText(kMainSlot, FindField(table, "GEBDAT")).str(), "19901024");
}

// A date of eight digits is shown from its parts without its day number
// where the form shows no weekday: every form and width gives the text of
// the day number's date form (DateFieldText), for dates across months,
// leap days and the ends of the calendar; texts that are no date, or no
// eight digits, are shown as stored or read as dates are read.
TEST_F(FieldTextTest, DatesShowTheirDayNumbersForm) {
  const char* stored[] = {"19901024", "00010101", "99991231", "20000229", "19000229",
                          "19000228", "20240229", "19991301", "19990230", "19990100",
                          "00000101", "1990-1-1", "1990 1 1", " 19901024"};
  for (const char* text : stored) {
    Put("GEBDAT", text);
    CalendarDate date;
    const int32_t day = StoredDateDayNumber(std::string(text).substr(0, 8), &date);
    for (int form = 0; form <= 14; ++form) {
      for (int width : {0, 2, 8, 10, 11, 14, 20, 40, 80}) {
        SCOPED_TRACE(std::string(text) + " form " + std::to_string(form) + " width " +
                     std::to_string(width));
        FieldText expected(std::string(text).substr(0, 8));
        if (day != -2) expected = DateFieldText(day, form, width);
        expected.resize(static_cast<size_t>(width));
        EXPECT_EQ(Show("GEBDAT", 'D', width, form), expected.str());
      }
    }
  }
}

TEST_F(FieldTextTest, TextsAreCutOrPadded) {
  Put("NAAM", "Jansen");
  EXPECT_EQ(Show("NAAM", 'C', 4), "Jans");
  EXPECT_EQ(Show("NAAM", 'C', 12), "Jansen      ");
  EXPECT_EQ(Show("NAAM", 'X', 6), "Jansen");  // unknown kinds count as C
  EXPECT_EQ(Show("NAAM", 'C', 200).size(), 80u);
}

TEST_F(FieldTextTest, ReadsStopAtTheEndOfTheRecord) {
  // KORT is the last field; read as a date it would reach past the record,
  // as stored and in the short date forms, the digits there being those of
  // a date or not.
  int n = FindField(table, "KORT");
  for (const char* stored : {"1990", "1024"}) {
    Put("KORT", stored);
    for (bool withDateForm : {false, true}) {
      for (int form = 0; form <= 2; ++form) {
        SCOPED_TRACE(std::string(stored) + " form " + std::to_string(form) +
                     (withDateForm ? " in date form" : ""));
        EXPECT_EQ(FieldDisplayText({.kind = 'D',
                                    .field = n,
                                    .offset = table.fields[n].offset,
                                    .width = 8,
                                    .displayWidth = 10,
                                    .decimals = form,
                                    .slot = kMainSlot,
                                    .withDateForm = withDateForm})
                      .str(),
                  std::string(stored) + "      ");
      }
    }
  }
  // A record that ends inside the field: what it holds, as stored.
  Put("GEBDAT", "19901024");
  const int date = FindField(table, "GEBDAT");
  table.recordBuffer.resize(static_cast<size_t>(table.fields[date].offset) + 6);
  EXPECT_EQ(Show("GEBDAT", 'D', 10, 1), "199010    ");
}

TEST_F(FieldTextTest, TheDeletionFlagIsFieldZero) {
  EXPECT_EQ(FieldDisplayText({.kind = 'C', .width = 1, .displayWidth = 1, .slot = kMainSlot}).str(),
            " ");
  Put("*", "*");
  EXPECT_EQ(SlotFieldText(kMainSlot, 0).str(), "*");
}

TEST_F(FieldTextTest, EmptySlotsAndUnknownFieldsGiveNothing) {
  EXPECT_EQ(SlotFieldText(3, 1).str(), "");
  EXPECT_EQ(SlotFieldText(kMainSlot, 9).str(), "");
  EXPECT_EQ(
      FieldDisplayText({.kind = 'C', .field = 1, .width = 5, .displayWidth = 5, .slot = 3}).str(),
      "     ");
}

// A number too wide to be written in 80 characters shows as asterisks. A
// formula field keeps them in its record when it is first shown, and every
// later use on the same card, at any width, shows asterisks as well rather
// than the 0 they read as; at the field's own width the record's text.
TEST_F(FieldTextTest, AFormulaNumberTooWideStaysAsterisksAtEveryWidth) {
  const std::string big = "1" + std::string(59, '0');  // 1e59 squared: 119 digits
  DefineFormulaField("GROOT", 'N', 10, 2, big + " * " + big);
  const int n = FindField(formulaTable, "GROOT");
  auto shown = [&](int displayWidth, int decimals = 2) {
    return ShownText(kFormulaSlot, n, 'N', displayWidth, decimals);
  };
  const struct {
    int first;
    const char* ownWidth;  // the record's text, shown at the field's width
  } cases[] = {{12, "**********"}, {10, "**********"}, {6, "******    "}};
  for (const auto& c : cases) {
    SCOPED_TRACE("first shown at width " + std::to_string(c.first));
    ClearFormulaResults();
    EXPECT_EQ(shown(c.first), std::string(c.first, '*'));
    for (int width : {1, 8, 14, 80}) EXPECT_EQ(shown(width), std::string(width, '*')) << width;
    EXPECT_EQ(shown(20, 0), std::string(20, '*'));
    EXPECT_EQ(shown(10), c.ownWidth);
    EXPECT_EQ(SlotFieldText(kFormulaSlot, n).str(), c.ownWidth);
  }
  // A number that fits is rewritten for each width from the record as before.
  DefineFormulaField("KLEIN", 'N', 10, 2, "12.5");
  const int k = FindField(formulaTable, "KLEIN");
  ClearFormulaResults();
  EXPECT_EQ(ShownText(kFormulaSlot, k, 'N', 10, 2), "     12.50");
  EXPECT_EQ(ShownText(kFormulaSlot, k, 'N', 7, 1), "   12.5");
}

// A formula number shows its value at every display width, when it is
// computed for that width and when a later use on the same card rewrites
// the record's text for it, and in another formula that reads it: 21.00
// stays 21.00 at width 44 and beyond, and a number of more than 40
// characters keeps all its digits.
TEST_F(FieldTextTest, AFormulaNumberKeepsItsValueAtEveryWidth) {
  const struct {
    std::string formula;
    double value;
    int fieldWidth;
  } cases[] = {
      {"21", 21, 10},
      {"-21.5", -21.5, 60},
      {"1" + std::string(45, '0'), 1e45, 60},  // 49 characters with its decimals
  };
  for (const auto& c : cases) {
    ClearFormulaFields();
    DefineFormulaField("WAARDE", 'N', c.fieldWidth, 2, c.formula);
    DefineFormulaField("TWEEMAAL", 'N', 70, 2, "6:WAARDE * 2");
    const int n = FindField(formulaTable, "WAARDE");
    ClearFormulaResults();
    EXPECT_EQ(SlotFieldText(kFormulaSlot, FindField(formulaTable, "TWEEMAAL")).str(),
              FixedNumberText(2 * c.value, 70, 2).str())
        << c.formula;
    for (int width = 1; width <= 80; ++width) {
      SCOPED_TRACE(c.formula + " at width " + std::to_string(width));
      const std::string expected = FixedNumberText(c.value, width, 2).str();
      ClearFormulaResults();
      for (const char* use : {"computed", "from the record"}) {
        EXPECT_EQ(ShownText(kFormulaSlot, n, 'N', width, 2), expected) << use;
      }
    }
  }
}

TEST(FixedNumberText, RoundsHalfAwayFromZero) {
  const struct {
    double value;
    int width;
    int decimals;
    const char* text;
  } cases[] = {
      {12.5, 10, 2, "     12.50"},
      {2.5, 1, 0, "3"},
      {-2.5, 4, 0, "  -3"},
      {1.005, 6, 2, "  1.01"},
      {0.125, 5, 2, " 0.13"},
      {-0.001, 5, 2, " 0.00"},
      {0.0005, 5, 3, "0.001"},
      {0.0004, 5, 3, "0.000"},
      {9.995, 5, 2, "10.00"},
      {99.5, 2, 0, "100"},
      {123456, 3, 0, "123456"},
      {0, 4, 2, "0.00"},
      {12345678901.5, 14, 1, " 12345678901.5"},
      {1.0 / 3, 8, 5, " 0.33333"},
      {-7, 3, 0, " -7"},
      {1e100, 10, 2, "**********"},
      {std::numeric_limits<double>::infinity(), 5, 0, "*****"},
      {std::nan(""), 3, 0, "***"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FixedNumberText(c.value, c.width, c.decimals).str(), c.text) << c.value;
  }
}

}  // namespace
