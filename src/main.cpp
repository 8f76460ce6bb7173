// Entry point: the modules' initialisation in their fixed order, then the
// program. Until the program flow exists, the console's key test runs.
#include "host/key_test.h"

int main(int argc, char** argv) { host::KeyTestMain(argc, argv); }
