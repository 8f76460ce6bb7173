// The console's key test as a program of its own (the terminal check in
// tmux drives it): every key shown with its BIOS codes, until Escape.
#include "host/key_test.h"

int main(int argc, char** argv) { host::KeyTestMain(argc, argv); }
