#pragma once
// The card screen: the values of the current card written at the positions
// the card layout gives them, over the background that the main screen has
// put on the screen. Nothing on it can be edited.

#include "cards/short_text.h"

struct CardLayout;

// The display text of item j (from 1) of layout.
FieldText CardItemText(const CardLayout& layout, int j, bool withDateForm);

// Writes the values of all items of the current card in highColour: the main
// table's items first, then the formula items, which are left as they are
// while a key is waiting. When the current record cannot be read nothing is
// written.
void ShowCardFields(const CardLayout& layout);
