#pragma once
// The "WP-Shell" / "Dos" menu of the main menu: leaving for DOS or WP-Shell,
// and the WP-Shell clipboard ("prikbord"): emptying it, adding the current
// card, replacing it by all cards, and the automatic saving of the current
// card (autoSaveCard of config/settings.h) when the user switches to WP-Shell
// and when the program ends.

// The item chosen last in the menu (-1: none yet; a session starts with none).
extern int shellMenuChoice;
void ResetShellMenu();

// The pull-down menu of the "WP-Shell" and "Dos" items.
void RunShellMenu();
// Hands control to WP-Shell with the screen saved (the current card saved to
// the clipboard first when autoSaveCard). The shell may end the program; its
// Escape leaves Escape as the last key.
void SwitchToShell();
// Replaces the clipboard by the current card (card clipboard layout) and the
// file its file-name field names.
void SaveCardToClipboard();
// Appends the file named by field clipboardFileField of the current record
// (NAME.EXT from an 11-character NAMEEXT) from the table's directory. A name
// that would leave that directory is not opened.
void AppendFieldFile();
// Replaces the clipboard by all cards in index order (list clipboard layout),
// with the counter "Kaarten naar prikbord: ". The current card stays.
void CopyListToClipboard();
