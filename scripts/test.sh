#!/usr/bin/env bash
# Builds the debug preset and runs every test (labels unit, integration, ui).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/setup.sh

# The tests set their own platform; this only covers anything run by hand from here.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

cmake --preset debug
cmake --build --preset debug
ctest --preset debug -j "$(nproc)" --output-on-failure
