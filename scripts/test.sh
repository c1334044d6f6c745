#!/usr/bin/env bash
# Builds the debug preset and runs every test (labels unit, integration, ui).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/setup.sh

# The tests set their own platform; this only covers anything run by hand from here.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

cmake --preset debug
cmake --build --preset debug
# Twice the cores: the tests spend about half their time waiting on the stand-in and on timers (the
# layout walks most of it), so one test a core leaves the machine half idle.
ctest --preset debug -j "$((2 * $(nproc)))" --output-on-failure
