#pragma once
// A fixture for tests of the card model, the formulas, the layouts and the
// card and list drawing: a fake console, the cards module in its start state,
// an in-memory main table in slot 0, and the messages the program showed.

#include <string>
#include <vector>

#include "support/card_tables.h"
#include "support/fake_console.h"
#include "table/table.h"

class CardsTest : public FakeConsoleTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Gives the main table these fields and one blank record (record 1, current).
  void UseFields(const std::vector<CardTableField>& fields);
  void Put(const std::string& field, const std::string& text) { PutTestField(table, field, text); }

  // The display text of field `field` of the table in slot `slot`, shown as
  // kind in displayWidth columns with decimals (or date form).
  static std::string ShownText(int slot, int field, char kind, int displayWidth, int decimals,
                               bool withDateForm = true);

  // Queues n keys, one for each message the test expects to be answered.
  void AnswerMessages(int n = 1);

  Table table;
  // Every message shown in the box while it waited for a key, without the
  // key prompt.
  std::vector<std::string> messages;
};
