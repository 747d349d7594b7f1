#include "tools/resdat/MaterialCommand.h"

#include <cstdio>

int RunMaterialCommand(int, char**) {
  std::fprintf(stderr, "resdat material: not available yet\n");
  return 1;
}
