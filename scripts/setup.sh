#!/usr/bin/env bash
# Installs what building, testing and running the terminal needs, and only what is missing.
# Safe to run again; meant for a fresh Debian 12 machine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

apt_packages=(
    cmake ninja-build ccache g++ lld pkg-config git
    qt6-base-dev qt6-websockets-dev qt6-pdf-dev qt6-webengine-dev libqt6sql6-sqlite qtkeychain-qt6-dev
    libsimdjson-dev libxlsxwriter-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev valgrind
    fonts-liberation2 libgl-dev xvfb xauth unzip openssl
)

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo_cmd=(sudo)
    fi
fi

# On a machine just booted, the system's own package updates may hold the package lock for a while.
apt_lock_wait=600

# apt-get with the lock awaited: apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout), but
# apt-get update does not wait for the package lists' lock, so a run refused a lock is tried again
# until the same time is up. Gives up saying so.
apt_get() {
    local deadline=$((SECONDS + apt_lock_wait))
    local log status told=false
    log="$(mktemp)"
    while true; do
        set +e
        { "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout="$((deadline > SECONDS ? deadline - SECONDS : 0))" "$@" 2>&1 1>&3 |
            tee "$log" >&2; } 3>&1
        status=$?
        set -e
        if ((status == 0)) || ! grep -q '^E: Could not get lock' "$log"; then
            rm -f "$log"
            return "$status"
        fi
        if ((SECONDS >= deadline)); then
            rm -f "$log"
            echo "setup.sh: gave up after ${apt_lock_wait} s waiting for the package lock, which another" \
                "apt-get, dpkg or the system's automatic updates still hold (see above); run scripts/setup.sh" \
                "again once they are done" >&2
            exit "$status"
        fi
        if [[ $told == false ]]; then
            echo "setup.sh: another package manager holds the package lock; waiting for it (${apt_lock_wait} s at most)"
            told=true
        fi
        sleep 5
    done
}

is_installed() {
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
}

missing=()
for pkg in "${apt_packages[@]}"; do
    is_installed "$pkg" || missing+=("$pkg")
done

# A node from elsewhere usually bundles its own npm, which Debian's npm package conflicts with,
# so Debian's node and npm come in only when there is no node at all.
if ! command -v node >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if ((${#missing[@]} > 0)); then
    if [[ $(id -u) -ne 0 && ${#sudo_cmd[@]} -eq 0 ]]; then
        echo "setup.sh: missing packages (${missing[*]}); run as root or install sudo" >&2
        exit 1
    fi
    echo "setup.sh: installing ${missing[*]}"
    apt_get update
    apt_get install -y --no-install-recommends "${missing[@]}"
fi

if ! command -v npm >/dev/null 2>&1; then
    echo "setup.sh: node is present but npm is not; install the npm that belongs to this node" >&2
    exit 1
fi
node_major="$(node -p 'process.versions.node.split(".")[0]')"
if ((node_major < 18)); then
    echo "setup.sh: node $(node --version) is too old; 18 or later is needed" >&2
    exit 1
fi

# npm ci wipes node_modules, so it runs only when the lock file changed since the last install.
npm_ci() {
    local dir="$1"
    local stamp="$dir/node_modules/.zoliq-lock-stamp"
    local want
    want="$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)"
    if [[ -f $stamp && $(<"$stamp") == "$want" ]]; then
        return
    fi
    echo "setup.sh: npm ci in ${dir#"$root"/}"
    (cd "$dir" && npm ci --no-audit --no-fund)
    mkdir -p "$dir/node_modules"
    printf '%s\n' "$want" >"$stamp"
}

npm_ci "$root/testserver"
npm_ci "$root/fonts"
