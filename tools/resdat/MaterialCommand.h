#pragma once

// `resdat material ARCHIVE [--json | --answers FILE.csv]`: how the material loader reads the
// archive's material, with the checks' warnings and, given a class's task analysis CSV, those of
// its answers. argv[0] is the archive path. Returns the process exit code.
int RunMaterialCommand(int argc, char** argv);
