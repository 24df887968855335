#!/usr/bin/env bash
# Sets up, builds and runs every test.
#   scripts/test.sh              test build (-O1 -g1), all tests
#   scripts/test.sh --asan       ASan+UBSan build (about 60 processor-minutes to build cold); its
#                                suite without the GC-stress twins took 11:48 on 4 processors, and
#                                a twin over the game (collecting every 64th allocation there)
#                                takes up to about a minute (the heaviest 47-63 s at a load of 25)
#   scripts/test.sh --tsan       TSan build (about 60 processor-minutes to build cold); every suite
#                                but the GC-stress twins, the heaviest player tests 1-2 minutes each
#   scripts/test.sh --o2         run build (-O2 -g1), all tests
#   scripts/test.sh --fuzz [S]   clang libFuzzer build; runs every fuzz target S seconds (default 60)
#                                under a 2 GB memory limit
#   -L LABEL                     only tests with that ctest label (repeat for several: any of them);
#                                with --asan or --tsan only their test programs are built
#                                (label sanitizer-core: the player's and the objects' core tests)
#   VANTA_JOBS=N                 build and test jobs (default: the number of processors; CI runs
#                                twice as many tests at once)
# With CI=true the default run builds and tests the run configuration (-O2 -g1) in
# build/run instead, so faults that only optimisation shows fail it, and compiles
# every translation unit with clang as well (scripts/clang-syntax.sh) while the tests run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

mode=test
fuzz_seconds=60
ctest_args=()
labels=()
while (($#)); do
  case "$1" in
    --asan) mode=asan ;;
    --tsan) mode=tsan ;;
    --o2) mode=o2 ;;
    --fuzz)
      mode=fuzz
      if [[ "${2:-}" =~ ^[0-9]+$ ]]; then fuzz_seconds=$2; shift; fi ;;
    -L) labels+=("$2"); shift ;;
    -h|--help) sed -n "2,20p" "$0"; exit 0 ;;
    *) echo "test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

ci=false
if [[ ${CI:-} == true && $mode == test ]]; then ci=true; mode=o2; fi
if [[ $mode == fuzz ]] || $ci; then bash scripts/setup.sh --fuzz; else bash scripts/setup.sh; fi

export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/vanta-ccache}
# Any clone shares the cache: paths under the checkout are hashed relative to it (the
# compile commands carry absolute ones), and the build folder's own path is not hashed
# (what the compiler writes maps the checkout's paths away, -ffile-prefix-map).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
jobs=${VANTA_JOBS:-$(nproc)}
config=(-G Ninja -DCMAKE_BUILD_TYPE=Test)
case $mode in
  test) dir=build/test ;;
  o2)   dir=build/run;  config=(-G Ninja -DCMAKE_BUILD_TYPE=Run -DVANTA_BENCH_OPT=) ;;
  asan) dir=build/asan; config+=(-DVANTA_SANITIZE=address -DVANTA_BENCH=OFF) ;;
  tsan) dir=build/tsan; config+=(-DVANTA_SANITIZE=thread -DVANTA_BENCH=OFF) ;;
  fuzz) dir=build/fuzz; config+=(-DVANTA_FUZZ=ON -DVANTA_BENCH=OFF -DVANTA_ART=generated
          -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
esac

# CI only checks that every benchmark runs: their own code compiles at -Og there (the
# libraries they measure stay at -O2); an --o2 run outside CI builds them as the Run
# configuration does. CI treats a compiler warning in the project's sources as an
# error; a run outside CI only shows it (the folder's cached setting is reset).
if $ci; then config+=(-DVANTA_BENCH_OPT=-Og -DVANTA_WERROR=ON); else config+=(-DVANTA_WERROR=OFF); fi

# A request larger than the sanitizers' allocators serve answers null, as the C library's
# malloc does for one it cannot serve: the engine's allocators are tested on that answer.
# intercept_tls_get_addr=0: the toolchain's __tls_get_addr bookkeeping records a made-up
# dynamic-TLS range for the collector's and the C++ library's general-dynamic TLS (with
# LSAN_OPTIONS=verbosity=1:log_threads=1 it prints a range some 64 GB wide), and the leak
# checker's tracer dies scanning it at exit ("Tracer caught signal 11"). With the
# interception off those programs end cleanly and report no leak (the modules loaded at
# start keep their TLS in the static block the checker scans anyway).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:allocator_may_return_null=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Mesa's software rasteriser starts a thread per processor for every GL context; with a
# test per processor running (twice as many in CI) those threads only add their hand-offs
# (a player test took a fifth more processor time with them). Rendering is the same.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1:suppressions=$PWD/scripts/tsan.supp}

echo "test.sh: configuring $dir"
cmake -S . -B "$dir" "${config[@]}" >/dev/null
# Several labels select the tests carrying any of them (ctest would want all).
if ((${#labels[@]})); then
  ctest_args+=(-L "^($(IFS='|'; echo "${labels[*]}"))\$")
fi
echo "test.sh: building ($jobs jobs)"
if [[ $mode == fuzz ]]; then
  # Only the fuzz targets: the rest of the tree is tested in the other builds.
  cmake --build "$dir" -j "$jobs" --target fuzz_all
elif [[ $mode == asan || $mode == tsan ]] && ((${#labels[@]})); then
  # A sanitizer build of some labels builds only the project's programs those tests run
  # (and what they depend on): the whole tree is long to build there. A test that runs a
  # script (cmake -P, python3, bash) builds the programs it gives the script, never the
  # interpreter's name (scripts/test_targets.py).
  mapfile -t targets < <(ctest --test-dir "$dir" -N --show-only=json-v1 "${ctest_args[@]}" |
    python3 scripts/test_targets.py "$dir")
  if ((${#targets[@]} == 0)); then echo "test.sh: no test has the labels ${labels[*]}" >&2; exit 2; fi
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$dir" -j "$jobs"
fi
echo "test.sh: built in $((SECONDS / 60))m$((SECONDS % 60))s"

if [[ $mode == fuzz ]]; then
  status=0
  for f in "$dir"/bin/fuzz_*; do
    [[ -x $f ]] || continue
    name=${f##*/fuzz_}
    corpus=$(mktemp -d)
    if [[ -d fuzz/corpus/$name ]]; then cp -r fuzz/corpus/"$name"/. "$corpus"/; fi
    echo "test.sh: fuzzing $name for ${fuzz_seconds}s"
    # Crashing inputs go to the build folder, never into the checkout.
    mkdir -p "$dir/fuzz-artifacts"
    started=$SECONDS
    if ! "$f" -max_total_time="$fuzz_seconds" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/fuzz-artifacts/$name-" "$corpus" 2>"$dir/fuzz_$name.log"; then
      status=1; tail -40 "$dir/fuzz_$name.log"
    fi
    # The units run, the coverage reached, and the whole run's seconds (its exit, with the
    # leak check, included).
    grep -E "stat::number_of_executed_units|^#[0-9]+ +DONE " "$dir/fuzz_$name.log" || true
    echo "test.sh: $name ran $((SECONDS - started))s"
    rm -rf "$corpus"
  done
  echo "test.sh: done in $((SECONDS / 60))m$((SECONDS % 60))s"
  exit $status
fi

# TSan needs a fixed address layout on kernels with wide mmap randomisation. Every suite
# runs under it but the GC-stress twins (tests named gcstress.*): a twin runs its plain
# twin's tests again with a collection before every (or every eighth) managed allocation,
# which looks for references the collector cannot see, not for races, and the plain and
# the ASan builds run them; under TSan each collection costs many times more and the
# twins would take most of the suite's time.
runner=()
if [[ $mode == tsan ]]; then
  ctest_args+=(-E '^gcstress[.]')
  if command -v setarch >/dev/null; then runner=(setarch "$(uname -m)" -R); fi
fi
clang_pid=
if $ci; then
  echo "test.sh: compiling every translation unit with clang (log: $dir/clang-syntax.log)"
  # At a lower priority: it takes the processor time the tests leave while they wait.
  nice -n 10 bash scripts/clang-syntax.sh "$dir" "$jobs" >"$dir/clang-syntax.log" 2>&1 &
  clang_pid=$!
fi
# Most tests wait more than they compute (servers, threads, the player's processes):
# CI runs twice as many at once as it has build jobs.
test_jobs=$jobs
if $ci; then test_jobs=$((jobs * 2)); fi
status=0
"${runner[@]}" ctest --test-dir "$dir" --output-on-failure -j "$test_jobs" "${ctest_args[@]}" || status=$?
if [[ -n $clang_pid ]]; then
  if ! wait "$clang_pid"; then cat "$dir/clang-syntax.log"; status=1; fi
  tail -1 "$dir/clang-syntax.log"
fi
echo "test.sh: done in $((SECONDS / 60))m$((SECONDS % 60))s"
exit $status
