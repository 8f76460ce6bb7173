#pragma once
// The printer output: the one text output a print run writes to. Its device
// text (at most 15 characters, upper-cased) names a local printer port
// ("LPT" and a digit 1..9), a network queue printer ("NET" and its number,
// reached through the network shell's capture of LPT1), or any file name.

#include <string>

#include "dos/text_file.h"

// Open only between OpenPrinterOutput and ClosePrinterOutput.
extern TextFile printerOutput;

// Opens printerOutput on the device. A port that is not ready gets the retry
// dialog "Printer niet gereed."; a file that exists is replaced only after
// the user agrees. False when the output is not open.
bool OpenPrinterOutput(const std::string& device);
// Ends the output: a form feed for "LPT" devices, then the close, and for
// "NET" devices the end of the network capture.
void ClosePrinterOutput(const std::string& device);
