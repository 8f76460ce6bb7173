#pragma once
// The main screen of a session: the menu bar, the card with its status line
// and the neighbouring cards, or a list across the whole screen; walking
// through the cards in index order while the bar waits; running the commands.

#include <string>

extern bool listView;     // false: card view; true: list view
extern bool shownView;    // the view now on the screen
extern int listTop;       // first row of the list area (4 in list view)
extern int cursorRow;     // row of the list area that shows the current card
extern int mainMenuItem;  // bar item 1..11, kept between rounds
extern bool inMainMenu;   // the bar waits for a choice (navigation keys act)

// Resets the main-screen state (program start, tests).
void ResetMainMenu();

// The session's loop; returns when the "Einde" menu says so.
void RunMainMenu(std::string& name, bool& showWelcome);
// Redraws the current card (and, with rebuild, the whole layout).
void RedrawMainScreen(bool rebuild);
void DrawListArea();
// The list area is on the screen (it starts at row 23 or higher up).
bool ListAreaShown();
// One card back or forward, scrolling the list area; beeps at the ends
// (and stays on the card) with false.
bool StepBack();
bool StepForward();
// count cards forward with the current card on the list area's last row, or
// back with it on the first: the screen of as many StepForward or StepBack
// calls, the area moved once. False when it stopped (and beeped) at an end.
bool StepAtEdge(bool forward, int count);
// Key handler of Home, Up, PgUp, End, Down, PgDn and Ctrl+F1; acts only while
// the bar waits (inMainMenu), except Ctrl+F1 followed by "1".
void HandleNavigationKey();
// The current card's fields and the status line texts.
void ShowStatusTexts();
// Clears row 1 and writes text there in the high colour.
void ShowPrompt(const std::string& text);
// Installs / removes HandleNavigationKey as the keyboard's hot-key handler.
void InstallNavigationKeys();
void RemoveNavigationKeys();
