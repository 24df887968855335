#!/usr/bin/env bash
# Compiles the translation units of a configured build that clang also builds (the
# libraries, tools and fuzz targets of the fuzz build) with the system's clang, syntax
# only (no code, no objects), so code that only one compiler accepts fails. Test
# programs and benchmarks are only ever built with GCC and are left out.
#   scripts/clang-syntax.sh BUILD_DIR [JOBS]
# BUILD_DIR must have been built (its generated sources and headers exist); the
# compile commands come from its compile_commands.json. Reruns check only the
# sources whose files changed (a ninja file with depfiles in BUILD_DIR/clang-syntax).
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
# CMake writes one key per line: "directory", "command", "file" (in that order).
# Each command becomes one ninja edge: the compiler swapped for clang, the object
# output and GCC-only tuning options dropped, -fsyntax-only and a depfile added.
# Warnings are GCC's business here.
awk -v cxx="$cxx" -v cc="$cc" -v out="$out" '
  function unjson(s) { gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s); return s }
  function ninja(s) { gsub(/\$/, "$$", s); return s }
  function npath(s) { s = ninja(s); gsub(/ /, "$ ", s); gsub(/:/, "$:", s); return s }
  BEGIN { print "rule syntax\n  command = cd \"$dir\" && $cmd -fsyntax-only -w -MD -MF \"$out.d\" && touch \"$out\"\n  depfile = $out.d\n  deps = gcc\n  description = clang $src\n" }
  /^  "directory": "/ { d = $0; sub(/^  "directory": "/, "", d); sub(/",?$/, "", d); d = unjson(d) }
  /^  "command": "/ {
    c = $0; sub(/^  "command": "/, "", c); sub(/",?$/, "", c); c = unjson(c)
    n = split(c, w, " ")
    cmd = (w[1] ~ /(^|\/)(c\+\+|g\+\+)[^\/]*$/) ? cxx : cc
    src = ""
    for (i = 2; i <= n; ++i) {
      if (w[i] == "-o") { ++i; continue }
      if (w[i] == "-c") { src = w[i + 1]; ++i; continue }
      # GCC-only tuning options (set for GCC only in the build) that clang refuses.
      if (w[i] ~ /^-f(no-)?(vect-cost-model|simd-cost-model|tree-)/) continue
      cmd = cmd " " w[i]
    }
    if (src == "") next
    # A unity source stands for the sources it includes: it belongs to a test program when
    # its first one is a test source.
    first = src
    if (src ~ /\/Unity\/unity_[^\/]*$/) {
      while ((getline line < src) > 0)
        if (line ~ /^#include "/) { first = line; sub(/^#include "/, "", first); sub(/"$/, "", first); break }
      close(src)
    }
    if (first ~ /(_test\.cpp|TestSupport\.[a-z]+)$/ || first ~ /(^|\/)(tests|bench)\//) next
    ++count
    printf "build %s/tu%d.ok: syntax\n  dir = %s\n  cmd = %s %s\n  src = %s\n", npath(out), count, ninja(d), ninja(cmd), ninja(src), ninja(src)
  }
' "$commands" >"$out/build.ninja.new"
mv "$out/build.ninja.new" "$out/build.ninja"
echo "clang-syntax: $(grep -c '^build ' "$out/build.ninja") translation units with $("$cxx" --version | head -1)"
ninja -C "$out" -j "$jobs" -k 0 --quiet 2>&1 || { echo "clang-syntax: clang rejects the code above" >&2; exit 1; }
echo "clang-syntax: clean"
