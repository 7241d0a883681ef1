#!/usr/bin/env bash
# Builds and runs every test: the unit, GUI and end-to-end tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (GUI tests under a virtual display), then the extra stages in tools/ci/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup-debian.sh
source tools/ccache-env.sh

jobs="${VANTU_JOBS:-$(nproc)}"
build="build-asan"

# No build type: JUCE compiles quickly without debug information; our own sources carry -g with the sanitizers.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_C_FLAGS="-O1" \
    -DVANTU_SANITIZE=address,undefined -DVANTU_BUILD_TESTS=ON
# The test executables and what they load (the VST3 bundle, the offline host); the picture tools are built on
# request only.
cmake --build "$build" --target VantuTests VantuE2ETests vantu-host -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_odr_violation=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Every test process starts its own private display (tools/ci/private-display.sh, set as the test launcher).
ctest --test-dir "$build" --output-on-failure -j "$jobs"

for stage in tools/ci/stage-*.sh; do
    [ -e "$stage" ] || continue
    echo "=== $stage"
    bash "$stage"
done
echo "All tests passed."
