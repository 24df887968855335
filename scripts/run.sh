#!/usr/bin/env bash
# Sets up, builds (run build, -O2 -g1) only what the run needs (the player and its
# demo bundle, not the tests and benchmarks) and runs the player on the demo bundle.
# Extra arguments go to the player, e.g. scripts/run.sh --frames 300 --input FILE;
# relative paths in them are taken from the folder the script was started from.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vanta-ccache}
cmake -S "$root" -B "$root/build/run" -G Ninja -DCMAKE_BUILD_TYPE=Run >/dev/null
cmake --build "$root/build/run" -j "$(nproc)" --target vanta-player demo_content
exec "$root/build/run/bin/vanta-player" --bundle "$root/build/run/content/demo" --run-dir "$root/build/run/player" "$@"
