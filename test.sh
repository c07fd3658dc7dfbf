#!/usr/bin/env bash
# Builds the program and runs every test, then runs them again in a sanitizer build.
# Warnings are errors here, as in CI.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNWICK_WERROR=ON
cmake --build build -j2
# The static checks of .clang-tidy over the C++ files the last commit changed.
scripts/tidy-changed.sh build
(cd build && ctest --output-on-failure -j2)

# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer over the same tests. The
# suppressions cover only allocations that Qt and the system libraries keep for the process.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTARNWICK_SANITIZE=ON -DTARNWICK_BENCH=OFF \
    -DTARNWICK_WERROR=ON
cmake --build build-asan -j2
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$PWD/../tests/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j2)
