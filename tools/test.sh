#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The tests start their
# own servers (DNS, FTP, X) on loopback and work only in temporary folders.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh
cd build
ctest --output-on-failure -j"$(nproc)"
