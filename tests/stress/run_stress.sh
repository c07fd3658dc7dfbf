#!/usr/bin/env bash
# The full runs of the fault and abuse harnesses, whose short share runs in CI. Run it on a
# sanitizer build to have AddressSanitizer and UBSan watch every case:
#
#   cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON -DTARNWICK_BENCH=OFF
#   cmake --build build-asan -j2
#   tests/stress/run_stress.sh build-asan [damaged|kill|pictures|soak|settings|all] [SEED]
#
# Each harness prints its figures; docs/reliability.md lists them.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
what=${2:-all}
seed=${3:-1}
stress=$build/tests/stress
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$repo/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A full run is one test function that can outlast Qt Test's five minutes under the
# sanitizers; every case keeps its own alarm against hangs.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-14400000}

run() {
    echo "== $*" >&2
    local start=$SECONDS
    "$@" -silent
    echo "   $((SECONDS - start)) s" >&2
}

case $what in damaged | all)
    TARNWICK_DAMAGE_CASES=1000 TARNWICK_DAMAGE_SEED=$seed run "$stress/tst_damaged_tables" ;;
esac
case $what in kill | all)
    TARNWICK_KILL_TRIALS=200 TARNWICK_KILL_SEED=$seed run "$stress/tst_kill_during_save" ;;
esac
case $what in pictures | all)
    TARNWICK_PICTURE_CASES=200 TARNWICK_PICTURE_SEED=$seed run "$stress/tst_exhibit_pictures" ;;
esac
case $what in soak | all)
    TARNWICK_SOAK_ACTIONS=10000 TARNWICK_SOAK_SEED=$seed run "$stress/tst_gui_soak" ;;
esac
case $what in settings | all)
    TARNWICK_SETTINGS_CASES=10000 TARNWICK_SETTINGS_SEED=$seed run "$stress/tst_settings_fuzz" ;;
esac
