#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a bounded time.
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_BUILD    build folder (default build/fuzz)
#   FUZZ_JOBS     parallel build jobs (default: all cores)
# New inputs go to the build folder; the seeds in fuzz/corpus/ stay as committed. A crash
# or a failed invariant stops the run with the input saved under $FUZZ_BUILD/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD:-build/fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
werror=OFF
[ "${CI:-}" = true ] && werror=ON

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARNWICK_WERROR=$werror >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p "$build/artifacts"
status=0
for seeds in fuzz/corpus/*/; do
  name=$(basename "$seeds")
  target="$build/${name}_fuzzer"
  [ -x "$target" ] || continue
  work="$build/corpus/$name"
  mkdir -p "$work"
  # Every committed case first (regressions included), then fuzzing from them.
  "$target" -runs=0 "$seeds" >"$build/$name.log" 2>&1 || { cat "$build/$name.log"; status=1; continue; }
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/${name}-" "$work" "$seeds" >>"$build/$name.log" 2>&1; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $name: ${seconds} s, ${runs} runs, no finding"
  else
    tail -n 40 "$build/$name.log"
    echo "fuzz $name: FAILED (input saved under $build/artifacts/)"
    status=1
  fi
done
exit $status
