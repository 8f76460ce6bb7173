// Entry point: the modules' initialisation in their fixed order, then the program.
int main(int argc, char** argv) { return 0; }
