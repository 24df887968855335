#!/usr/bin/env bash
# Compiles the sources of a configured build that clang also builds (the libraries,
# tools and fuzz targets of the fuzz build) with the system's clang, syntax only (no
# code, no objects), so code that only one compiler accepts fails. Test programs and
# benchmarks are only ever built with GCC and are left out. Each target's sources (all
# fuzz targets' sources with the same flags together) are checked in batches of up to VANTA_CLANG_BATCH (32) that can share a translation unit
# (scripts/clang_syntax.py); a batch clang refuses is checked again as the build
# compiles its sources.
#   scripts/clang-syntax.sh BUILD_DIR [JOBS]
# BUILD_DIR must have been built (its generated sources and headers exist); the
# compile commands come from its compile_commands.json. Reruns check only the
# batches whose files changed (a ninja file with depfiles in BUILD_DIR/clang-syntax).
set -euo pipefail
dir=${1:?usage: clang-syntax.sh BUILD_DIR [JOBS]}
jobs=${2:-$(nproc)}
commands=$dir/compile_commands.json
[[ -f $commands ]] || { echo "clang-syntax: no $commands" >&2; exit 2; }
cxx=$(command -v clang++ || true)
cc=$(command -v clang || true)
[[ -n $cxx && -n $cc ]] || { echo "clang-syntax: clang is not installed (scripts/setup.sh --fuzz)" >&2; exit 2; }

mkdir -p "$dir/clang-syntax"
out=$(cd "$dir/clang-syntax" && pwd)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# One ninja edge per batch of a target's sources (scripts/clang_syntax.py): clang in
# place of the compiler, syntax only, with a depfile; the build's warning flags apply, so
# a warning only clang gives fails the pass as one GCC gives fails the build.
batches=$(python3 "$root/scripts/clang_syntax.py" "$commands" "$out" "$cxx" "$cc" "${VANTA_CLANG_BATCH:-32}" "$root")
echo "clang-syntax: $batches with $("$cxx" --version | head -1)"
ninja -C "$out" -j "$jobs" -k 0 --quiet 2>&1 || { echo "clang-syntax: clang rejects the code above" >&2; exit 1; }
echo "clang-syntax: clean"
