#!/usr/bin/env bash
# Installs what is missing, builds the program alone, and starts Korvalind.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh program
exec build/korvalind
