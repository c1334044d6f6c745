#!/usr/bin/env bash
# Start-up: the terminal from its start to its mapped sign-in window, against a bare Qt window of the
# same size, under an Xvfb of the bench's own. The programs alternate, so a busy machine weighs on all
# alike; prints each one's median and the ratio of the medians, with its target (at most 1.5x), and
# exits 2 when the ratio is over it. A second bare window sets Qt::AA_ShareOpenGLContexts as the
# terminal does for its web engine: with it the application creates a GL context while it starts
# (under Xvfb, Mesa's software driver and the LLVM it links), and the ratio to that window shows what
# the terminal's start costs beyond it.
#
#   bench/startup.sh [--runs N] [--build DIR] [--program PATH]
#
# DIR is an optimised build with the benchmarks, by default build/bench:
#   cmake --preset bench && cmake --build --preset bench --target zoliq zoliq_map_wait zoliq_bare_window
# PATH is the terminal to measure (by default DIR's), so an older build can be compared on the same
# display. A run ends when the window is mapped (zoliq_map_wait); the program is then ended.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=15
build="$root/build/bench"
program=""
target=1.5

while (($# > 0)); do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --program) program="$2"; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--build DIR] [--program PATH]" >&2; exit 64 ;;
    esac
done
program="${program:-$build/src/app/zoliq}"
map_wait="$build/bench/startup/zoliq_map_wait"
bare="$build/bench/startup/zoliq_bare_window"
for file in "$program" "$map_wait" "$bare"; do
    if [[ ! -x $file ]]; then
        echo "startup.sh: $file is missing; build the bench preset first (see the top of this script)" >&2
        exit 1
    fi
done
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "startup.sh: Xvfb is missing (scripts/setup.sh installs it)" >&2
    exit 1
fi

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    if [[ -n $xvfb_pid ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
# -noreset: a server with no clients left would otherwise reset and turn away the next run.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
if [[ ! -s $work/display ]]; then
    echo "startup.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb

# The terminal keeps its settings and databases under the home folder: a throw-away one.
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

measure() { "$map_wait" --timeout 60 "$@"; }

# One run of each first, not counted: the files in the page cache, the terminal's first-run files,
# and the size of the sign-in window for the bare one.
read -r _ width height < <(measure "$program")
if ((width <= 0 || height <= 0)); then
    echo "startup.sh: could not read the sign-in window's size" >&2
    exit 1
fi
measure "$bare" "$width" "$height" >/dev/null
measure "$bare" --share-gl-contexts "$width" "$height" >/dev/null

load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
terminal_ms=()
bare_ms=()
shared_ms=()
for ((i = 0; i < runs; ++i)); do
    read -r ms _ < <(measure "$program")
    terminal_ms+=("$ms")
    read -r ms _ < <(measure "$bare" "$width" "$height")
    bare_ms+=("$ms")
    read -r ms _ < <(measure "$bare" --share-gl-contexts "$width" "$height")
    shared_ms+=("$ms")
done
load_after="$(cut -d' ' -f1-3 /proc/loadavg)"

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
range() { printf '%s\n' "$@" | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {printf "%s-%s", lo, hi}'; }

terminal_median="$(median "${terminal_ms[@]}")"
bare_median="$(median "${bare_ms[@]}")"
shared_median="$(median "${shared_ms[@]}")"
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
ratio="$(ratio_of "$terminal_median" "$bare_median")"

echo "Start to the mapped window, ${width}x${height}, $runs runs each, alternating (load average $load_before before, $load_after after)"
printf '  %-32s median %8.1f ms   range %s ms\n' "terminal ($(basename "$program"))" "$terminal_median" "$(range "${terminal_ms[@]}")"
printf '  %-32s median %8.1f ms   range %s ms\n' "bare Qt window" "$bare_median" "$(range "${bare_ms[@]}")"
printf '  %-32s median %8.1f ms   range %s ms\n' "bare, shared GL contexts" "$shared_median" "$(range "${shared_ms[@]}")"
echo "  terminal / bare Qt window: ${ratio}x (target at most ${target}x)"
echo "  terminal / bare with shared GL contexts: $(ratio_of "$terminal_median" "$shared_median")x"
awk -v r="$ratio" -v t="$target" 'BEGIN {exit !(r <= t)}' || exit 2
