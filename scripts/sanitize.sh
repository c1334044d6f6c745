#!/usr/bin/env bash
# Builds the sanitize preset (AddressSanitizer + UndefinedBehaviorSanitizer) and runs the unit and
# integration tests under it. Run after scripts/test.sh, which installs what the build needs.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

labels="${ZOLIQ_SANITIZE_LABELS:-unit|integration}"

cmake --preset sanitize
# Only the executables the run needs: the widget tests, fuzz replays and the terminal itself stay unbuilt.
mapfile -t targets < <(ctest --test-dir build/sanitize -N -L "$labels" | awk '/Test +#[0-9]+:/ {print $3}')
if ((${#targets[@]} == 0)); then
    echo "sanitize.sh: no tests carry the labels $labels" >&2
    exit 1
fi
cmake --build --preset sanitize --target "${targets[@]}"
ctest --preset sanitize -L "$labels" -j "$(nproc)"
