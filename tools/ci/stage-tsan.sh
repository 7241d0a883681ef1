#!/usr/bin/env bash
# ThreadSanitizer run of the compare-slot and plug-in-state tests, the stress test among them (audio
# processing with automation, slot switches, state saves and restores on three threads), and of the dialog
# results and closes given from other threads, with editor teardown, and of temporary file names picked on
# several threads at once. Builds only the test executable, in its own build folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
source tools/ccache-env.sh

build="build-tsan"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 -DVANTU_SANITIZE=thread -DVANTU_BUILD_TESTS=ON
cmake --build "$build" --target VantuTests -j "${VANTU_JOBS:-$(nproc)}"

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan-suppressions.txt"
tools/ci/with-display.sh "$build/tests/VantuTests" --gtest_filter='SlotStress.*:SlotTest.*:StateTest.*:YieldingSpinLock.*:EditorDialogs.DoubleClickOnOkGivesOneResult:EditorDialogs.ResultFromAnotherThreadArrivesOnTheMessageThread:EditorDialogTeardown.*:HostileEnvironment.TemporaryNamesFromSeveralThreadsAreDistinct'
echo "ThreadSanitizer stage passed."
