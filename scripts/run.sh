#!/usr/bin/env bash
# Builds the release preset and opens the terminal against the stand-in back end on loopback.
# --load starts the stand-in with its load option (testserver/README.md): a busy desk for admin1.
set -euo pipefail

server_args=(--walk-ms 1000)
for arg in "$@"; do
    case $arg in
        --load) server_args+=(--load) ;;
        *)
            echo "usage: scripts/run.sh [--load]" >&2
            exit 2
            ;;
    esac
done

cd "$(dirname "${BASH_SOURCE[0]}")/.."

scripts/setup.sh

cmake --preset release
cmake --build --preset release

app=build/release/src/app/zoliq
server_pid=""
server_out="$(mktemp)"

stop_server() {
    if [[ -n $server_pid ]] && kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -f "$server_out"
}
trap stop_server EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The stand-in writes a single line to stdout once both ports listen. Its quote walk moves
# prices every second, so the demo's quotes move and pending orders fill.
node testserver/server.js "${server_args[@]}" >"$server_out" &
server_pid=$!

deadline=$((SECONDS + 20))
until grep -q '"ready":true' "$server_out"; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run.sh: the stand-in back end exited before it was ready (see its message above; ports 8080 and 7722 must be free)" >&2
        exit 1
    fi
    if ((SECONDS >= deadline)); then
        echo "run.sh: the stand-in back end was not ready within 20 s" >&2
        exit 1
    fi
    sleep 0.2
done
echo "Stand-in back end ready: $(head -n 1 "$server_out")"

users=testserver/fixtures/demo-users.txt
if [[ -f $users ]]; then
    echo "Demo sign-in names:"
    grep -v '^[[:space:]]*$' "$users" | sed 's/^/  /' || true
else
    echo "Demo sign-in names: none yet (sign-in comes later)"
fi

if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "No display: running under xvfb-run, so the window starts but cannot be seen"
    xvfb-run -a "$app"
else
    "$app"
fi
