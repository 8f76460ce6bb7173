/*
 * Prepares the cards module, the layouts and a fixture-owned table for each test, and clears them
 * again afterwards. UseFields fills that table and places it in the main slot, after which Put and
 * ShownText have fields to work on. A hook on each key read stores the current message text, so
 * tests can check what the user was asked.
 */
#include "support/cards_test.h"

#include "cards/cards_module.h"
#include "cards/field_text.h"
#include "cards/formula_fields.h"
#include "cards/table_slots.h"
#include "config/card_layout.h"
#include "config/list_layout.h"
#include "screen/message_box.h"

namespace {

// The message as it was given: the word wrap of the box replaced blanks by
// CR LF; the key prompt follows after a blank.
std::string ShownMessage() {
  std::string text = messageText;
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, 1, ' ');
  // The search runs from the end, so the same words earlier in the message survive.
  // "Kaart\r\nwissen? " followed by the prompt comes out as "Kaart wissen?".
  std::size_t prompt = text.rfind(keyPrompt);
  if (prompt != std::string::npos) {
    text.erase(prompt);
    if (!text.empty() && text.back() == ' ') text.pop_back();
  }
  return text;
}

}  // namespace

void CardsTest::SetUp() {
  FakeConsoleTest::SetUp();
  InitCards();
  FreeCardLayout();
  FreeListLayout();
  table = Table{};
  currentRecord = 0;
  // The hook runs before the console looks for a key, so the message is kept even when the queue
  // turns out to be empty.
  console().beforeRead = [this](FakeConsole&) { messages.push_back(ShownMessage()); };
}

void CardsTest::TearDown() {
  FreeCardLayout();
  FreeListLayout();
  InitCards();
  table = Table{};
  FakeConsoleTest::TearDown();
}

void CardsTest::UseFields(const std::vector<CardTableField>& fields) {
  MakeMemoryTable(table, fields);
  SetMainTableSlot(table);
}

void CardsTest::AnswerMessages(int n) {
  for (int i = 0; i < n; ++i) console().PushKey(13);
}

std::string CardsTest::ShownText(int slot, int field, char kind, int displayWidth, int decimals,
                                 bool withDateForm) {
  // Offset and width come from the table, but decimals is the caller's. In a table from UseFields,
  // index 0 is the deletion flag and the first given field is 1.
  const FieldDef& def = SlotTable(slot)->fields[field];
  return FieldDisplayText({.kind = kind,
                           .field = field,
                           .offset = def.offset,
                           .width = def.width,
                           .displayWidth = displayWidth,
                           .decimals = decimals,
                           .slot = slot,
                           .withDateForm = withDateForm})
      .str();
}
