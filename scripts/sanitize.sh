#!/usr/bin/env bash
# Builds the sanitize preset (AddressSanitizer + UndefinedBehaviorSanitizer) and runs the unit and
# integration tests under it. Run after scripts/test.sh, which installs what the build needs.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

labels="${ZOLIQ_SANITIZE_LABELS:-unit|integration}"

cmake --preset sanitize
# Only the executables the run needs: one per test kind (unit, ui, integration); the widget tests,
# fuzz replays and the terminal itself stay unbuilt. The unit kind links the screens' base library
# alone (src/ui/CMakeLists.txt), so a run of the unit tests builds no other screen.
IFS='|' read -r -a kinds <<< "$labels"
targets=()
for kind in "${kinds[@]}"; do
    targets+=("zoliq_${kind}_tests")
    # The widget kind also runs the layout walk and the chart module's own executables.
    [[ $kind == ui ]] && targets+=(layout_check_tests chart_module_tests)
done
# Read whole before matching: grep -q would stop reading early and fail the pipe under pipefail.
listed=$(ctest --test-dir build/sanitize -N -L "$labels")
if ! grep -q 'Test *#' <<< "$listed"; then
    echo "sanitize.sh: no tests carry the labels $labels" >&2
    exit 1
fi
cmake --build --preset sanitize --target "${targets[@]}"
ctest --preset sanitize -L "$labels" -j "$(nproc)"
