#pragma once
// The palette of colour roles (one attribute byte each) and the switches of
// the current attribute between them. The configuration may replace each role.

#include <cstdint>

extern uint8_t normalColour;         // 7: ordinary text
extern uint8_t frameColour;          // 10: window frames and their inside
extern uint8_t menuColour;           // 7: menu items
extern uint8_t menuHighlightColour;  // 112: the chosen menu item
extern uint8_t highColour;           // 15: emphasised text, inside of DrawBox
extern uint8_t reverseColour;        // 112: inverted text
extern uint8_t fieldColour;          // 112: input fields being edited
extern uint8_t messageColour;        // 15: text in the message box
extern uint8_t errorColour;          // 14: the message box showing an error

// Puts every role back to its default.
void LoadDefaultPalette();

void UseNormalColour();
void UseHighColour();
void UseReverseColour();
void UseFieldColour();
void UseFrameColour();

// Remembers currentAttribute in one slot and switches to fieldColour;
// PopColour puts the remembered attribute back.
void PushFieldColour();
void PopColour();
