#!/usr/bin/env bash
# Installs, from Debian's packages, what this machine does not have yet of
#   tools/install-deps.sh program   what building and running Korvalind needs
#   tools/install-deps.sh [tests]   that, and what its tests and benchmarks need
set -euo pipefail

# Compiler and build tools, the libraries the program is built on, xdg-open
# for the web pages it opens, and the font its windows ask for.
program_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libc-ares-dev zlib1g-dev libxcb1-dev
  xdg-utils fonts-liberation
)
# GoogleTest and Google Benchmark; the DNS and FTP servers, X server, window
# manager, tray and X tools the tests run; ImageMagick for their screenshots
# (and tools/draw-images.sh); /usr/bin/time for bench/measure-speed.sh.
test_packages=(
  libgtest-dev libbenchmark-dev
  dnsmasq-base python3-pyftpdlib xvfb openbox trayer xdotool x11-utils imagemagick time
)

case "${1:-tests}" in
  program) packages=("${program_packages[@]}") ;;
  tests) packages=("${program_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [program|tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
