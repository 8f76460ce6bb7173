#pragma once
// Start of the cards and formulas module: the table slots, the formula table
// and the memo buffer in their start state. Tests call it for a clean state.

void InitCards();
