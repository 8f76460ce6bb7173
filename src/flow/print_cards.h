#pragma once
// "Afdruk": printing the current card, or a paged list of all cards in the
// order of the current index, on one of the three printer profiles.

#include <cstdint>

struct OutputLayout;

// The items chosen last in the two print menus (-1: none yet; a session
// starts with none).
extern int printKindChoice;
extern int printerChoice;
void ResetPrintMenus();

// The print command: the menu of what to print, the menu of the profiles,
// then the run on the profile's device.
void PrintCards();

// The lines a card adds beyond its first through layout: for each memo item
// its line count (decimals) when it has one, otherwise the lines its memo
// text breaks into at the item's width.
int ExtraCardLines(const OutputLayout& layout);
// The number of line feeds in the texts before and after of all items.
int LayoutTextLines(const OutputLayout& layout);
