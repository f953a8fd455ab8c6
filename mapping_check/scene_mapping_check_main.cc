// SPDX-License-Identifier: MIT

// Entry point of scene_mapping_check: runs every registered check case.
// The command line is ignored.

#include "mapping_check/check_runner.h"

int main() { return scene_resolution::RunCheckCases(); }
