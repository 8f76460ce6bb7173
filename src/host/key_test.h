#pragma once
// The console's own test screen: shows the BIOS codes (ch, ext, scan), the
// character and the key name of every key pressed, with samples of frames,
// the 16 colours, blink and Dutch letters, until Escape. While it waits for
// a key it counts up on the bottom row (a waiting key ends the count), which
// shows both the test for a waiting key and the limited redraw rate.
// Ctrl+Z hands the terminal back until Enter is pressed.

namespace host {

// Draws the screen and runs until Escape is pressed.
void RunKeyTest();

// The whole program of the test screen: host options, console, RunKeyTest,
// then the end with exit status 0 (2 for a faulty command line).
[[noreturn]] void KeyTestMain(int argc, char** argv);

}  // namespace host
