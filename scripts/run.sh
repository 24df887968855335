#!/usr/bin/env bash
# Sets up, builds (run build, -O2 -g1) and runs the main job.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vanta-ccache}
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=Run >/dev/null
cmake --build build/run -j "$(nproc)"
if [[ -x build/run/bin/vanta-player ]]; then
  exec build/run/bin/vanta-player --bundle build/run/content/demo --run-dir build/run/player "$@"
fi
echo "run.sh: built the engine libraries; the player executable is not part of this build yet"
