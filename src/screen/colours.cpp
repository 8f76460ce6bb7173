#include "screen/colours.h"

#include "screen/video.h"

uint8_t normalColour = 7;
uint8_t frameColour = 10;
uint8_t menuColour = 7;
uint8_t menuHighlightColour = 112;
uint8_t highColour = 15;
uint8_t reverseColour = 112;
uint8_t fieldColour = 112;
uint8_t messageColour = 15;
uint8_t errorColour = 14;

namespace {
uint8_t pushedColour = 7;
}

void LoadDefaultPalette() {
  normalColour = 7;
  frameColour = 10;
  menuColour = 7;
  menuHighlightColour = 112;
  highColour = 15;
  reverseColour = 112;
  fieldColour = 112;
  messageColour = 15;
  errorColour = 14;
  pushedColour = normalColour;
}

void UseNormalColour() { currentAttribute = normalColour; }
void UseHighColour() { currentAttribute = highColour; }
void UseReverseColour() { currentAttribute = reverseColour; }
void UseFieldColour() { currentAttribute = fieldColour; }
void UseFrameColour() { currentAttribute = frameColour; }

void PushFieldColour() {
  pushedColour = currentAttribute;
  currentAttribute = fieldColour;
}

void PopColour() { currentAttribute = pushedColour; }
