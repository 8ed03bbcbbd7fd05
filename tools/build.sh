#!/usr/bin/env bash
# Installs what is missing and builds into build/:
#   tools/build.sh program   the program alone (build/korvalind)
#   tools/build.sh [tests]   the program, its tests and its benchmarks
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-tests}
case "$what" in
  program) testing=OFF ;;
  tests) testing=ON ;;
  *) echo "usage: $0 [program|tests]" >&2; exit 2 ;;
esac
tools/install-deps.sh "$what"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING="$testing" >/dev/null
cmake --build build -j"$(nproc)"
