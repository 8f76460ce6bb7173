#pragma once
// "Zoek" (F2): find a card by typing its key in the current index, and switch
// between the indexes (Tab, Shift+Tab, F5 with a menu of the index names).

void SearchByIndex();
// The F5 menu. Result: the index number to continue with.
int ChooseIndex();
