#pragma once
// Reading the configuration of a session and giving it up again.

#include <string>

// ReadConfiguration with the open-indexes flag; a configuration that cannot
// be used is abandoned at once, so that the next one starts from a clean state.
bool ReadSessionConfiguration(std::string& name, bool isMain);

// Closes the table and the index and resets the configuration state, without
// the clipboard save of a normal session end.
void AbandonConfiguration();
