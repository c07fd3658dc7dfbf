#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the C++ files the last commit changed, with the build's
# compile commands. Usage: scripts/tidy-changed.sh BUILD_DIR [BASE] (BASE: the commit to compare
# with; by default the last commit's parent).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tidy-changed.sh BUILD_DIR [BASE]}
base=${2:-HEAD~1}
if ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
    echo "tidy: no commit $base to compare with; nothing checked"
    exit 0
fi
mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- 'src/*.cpp' 'tools/*.cpp' \
    'tests/*.cpp')
if [ ${#files[@]} -eq 0 ]; then
    echo "tidy: no C++ source changed since $base"
    exit 0
fi
echo "tidy: ${#files[@]} file(s) changed since $base"
printf '%s\n' "${files[@]}" | xargs -P2 -n4 clang-tidy -p "$build" --quiet
