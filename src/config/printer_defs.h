#pragma once
// The three printer profiles of a configuration: a name for the printer
// menu, an output device (config lines of sections 41-43), control texts,
// a page length and four output layouts (sections 110-137).
//
// Section 41, 42 or 43 (profile 1, 2, 3), by sub-number:
//   11 name (at most 25)      12 device (at most 15; naming a device again
//   13 start text             first clears the three texts and sets the page
//   14 page text              length to 60)
//   15 end text               16 page length (60 when the line holds no number)
// Texts 13-15 are control texts: "<27>E" is Escape, "E" (DecodeControlText),
// at most 25 characters.

#include <cstdint>
#include <string>

#include "config/output_layout.h"

inline constexpr int kPrinterCount = 3;

struct PrinterDef {
  std::string name = "-";     // a name shorter than 2 is not in the printer menu
  std::string device;         // LPTn, NETn or a file name
  std::string startText;      // sent once when a print run starts
  std::string pageText;       // after the start text and after every form feed
  std::string endText;        // when the run ends
  uint8_t pageLength = 60;    // printed lines a page; 0 = no page breaks
  OutputLayout cardLayout;    // the current card
  OutputLayout lineLayout;    // one card of a list
  OutputLayout headerLayout;  // top of each page of a list
  OutputLayout footerLayout;  // bottom of each page, with running totals
};

// Profiles 1..3 (entry 0 unused).
extern PrinterDef printerDefs[kPrinterCount + 1];

// A data line of section 40 + profile with its sub-number.
void PrinterLine(int profile, int subNumber, const std::string& line);
// The line (at most 80 characters) with every number between "<" and ">"
// replaced by the character of that code; a number outside 0-255 or no
// number drops the part, a "<" without ">" is dropped. At most 40 characters.
std::string DecodeControlText(const std::string& line);

// Every profile to name "-", no device or texts, page length 60, and every
// layout of the profiles and the clipboard freed.
void ResetPrinterDefs();
