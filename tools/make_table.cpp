// tool_make_table OUT.DBF N [--memo]: writes the deterministic sample table
// of tools/make_table_writer.h with N records (and its memo file).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "make_table_writer.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--memo") != 0)) {
    std::fprintf(stderr, "gebruik: %s UIT.DBF AANTAL [--memo]\n", argv[0]);
    return 2;
  }
  char* end = nullptr;
  unsigned long count = std::strtoul(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0' || count > 100000000ul) {
    std::fprintf(stderr, "%s: ongeldig aantal: %s\n", argv[0], argv[2]);
    return 2;
  }
  bool withMemo = argc == 4;
  if (!sample_table::Write(argv[1], uint32_t(count), withMemo)) {
    std::fprintf(stderr, "%s: kan %s niet schrijven\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
