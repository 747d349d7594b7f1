/*
 * Picks a subcommand by its name and argument count and returns that command's result as the exit
 * code. Arguments that match no such pair, even a known name with too few of them, print the usage
 * to stderr and return 1.
 */
#include <cstdio>
#include <cstring>

#include "tools/resdat/ArchiveCommands.h"
#include "tools/resdat/MaterialCommand.h"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "material") == 0) return RunMaterialCommand(argc - 2, argv + 2);
  if (argc == 4 && std::strcmp(argv[1], "pack") == 0) return RunPack(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return RunList(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "cat") == 0) return RunCat(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "extract") == 0) return RunExtract(argv[2], argv[3]);
  std::fprintf(stderr, "usage: resdat pack DIR OUT.dat | list ARCHIVE | cat ARCHIVE NAME | extract ARCHIVE DIR | material ARCHIVE [--json]\n");
  return 1;
}
