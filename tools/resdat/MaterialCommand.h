#pragma once

// `resdat material ARCHIVE [--json]`: how the material loader reads the archive's material.
// argv[0] is the archive path. Returns the process exit code.
int RunMaterialCommand(int argc, char** argv);
