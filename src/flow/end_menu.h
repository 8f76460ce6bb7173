#pragma once
// The "Einde" menu of the main menu, loading a related configuration, and the
// end of a session.

#include <string>

// The "Einde" item (F7, Shift+F10, Alt+1 .. Alt+0). name and showWelcome are
// changed when the user picks a related configuration. Result: leave the main menu.
// The item the "Einde" menu opens on; -1 (none) when a session starts.
extern int endMenuChoice;

bool RunEndMenu(std::string& name, bool& showWelcome);
// Sets the start key (the key mainCursor searches when the main menu opens)
// and startIndex from related configuration entry 1..10.
void ApplyOtherConfiguration(int entry);
// The end of a session: automatic clipboard save when ending, layouts freed,
// table and index closed, configuration state reset (startIndex survives, so
// that a related configuration's index number takes effect).
void CloseConfiguration();
