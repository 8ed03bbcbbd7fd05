#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds the tests
# of the Qt-free core again under AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-sanitize/) and runs them. The tests start their own servers (DNS,
# FTP, X) on loopback and work only in temporary folders.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh tests
(cd build && ctest --output-on-failure -j"$(nproc)")

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORV_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$(nproc)" --target core_tests
ctest --test-dir build-sanitize -L core --output-on-failure -j"$(nproc)"
