#include <cstdio>
#include <cstring>

#include "tools/resdat/MaterialCommand.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "material") == 0) return RunMaterialCommand(argc - 2, argv + 2);
  std::fprintf(stderr, "usage: resdat pack DIR OUT.dat | list ARCHIVE | cat ARCHIVE NAME | extract ARCHIVE DIR | material ARCHIVE [--json]\n");
  return 1;
}
