#!/usr/bin/env bash
# Sets up, builds (run build, -O2 -g1) only what the run needs (the player and its
# demo bundle, not the tests and benchmarks) and runs the player on the demo bundle.
# Extra arguments go to the player, e.g. scripts/run.sh --frames 300 --input FILE.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vanta-ccache}
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Run >/dev/null
cmake --build build/run -j "$(nproc)" --target vanta-player demo_content
exec build/run/bin/vanta-player --bundle build/run/content/demo --run-dir build/run/player "$@"
