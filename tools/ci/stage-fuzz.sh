#!/usr/bin/env bash
# Short, bounded fuzz run (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer) of the readers
# of outside data: the plug-in state, the parameter trees of preset files, and the model of how JUCE reads
# path values from the environment (checked against JUCE itself). Builds only the fuzz targets (and the
# product code they link) in its own build folder with clang.
#   VANTU_FUZZ_SECONDS  total fuzzing time, split between the targets (default 60)
# A crash, leak, hang or sanitizer report fails the stage; the input is left in build-fuzz/findings/.
# Add it to tests/fuzz/corpus/<state|preset>/ once fixed, so the unit tests replay it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
source tools/ccache-env.sh

build="build-fuzz"
seconds="${VANTU_FUZZ_SECONDS:-60}"
per_target=$(( seconds / 3 ))

CC=clang CXX=clang++ cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 \
    -DVANTU_SANITIZE=address,undefined -DVANTU_BUILD_TESTS=OFF
cmake --build "$build" --target VantuStateFuzzer VantuPresetTreeFuzzer VantuJucePathFuzzer -j "${VANTU_JOBS:-$(nproc)}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir -p "$HOME" "$build/findings"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_odr_violation=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_fuzzer() {
    local target="$1" corpus="$2"
    mkdir -p "$work/$corpus"
    echo "--- $target: $per_target s"
    "$build/$target" "$work/$corpus" "tests/fuzz/corpus/$corpus" \
        -max_total_time="$per_target" -timeout=10 -rss_limit_mb=3072 -max_len=65536 \
        -artifact_prefix="$build/findings/$corpus-" -print_final_stats=1
}

run_fuzzer VantuStateFuzzer state
run_fuzzer VantuPresetTreeFuzzer preset
run_fuzzer VantuJucePathFuzzer path
echo "Fuzz stage passed."
