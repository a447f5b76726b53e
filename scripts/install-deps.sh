#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages a step needs, only when some are missing.
# Usage: scripts/install-deps.sh [STEP ...]   (default: run)
#   run      build and run the program
#   test     also build and run every test (the test build compiles the benchmarks too)
#   bench    also the peer programs and tools the benchmark scripts compare with
#   package  also what scripts/package.sh needs to build and check the Debian package
#   icons    what desktop/icons/render.sh needs to draw the PNG icons
set -euo pipefail

run=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 libqscintilla2-qt6-dev
  libsqlite3-dev libpcre2-dev libicu-dev zlib1g-dev
  fonts-noto-cjk adwaita-icon-theme
)
test=(
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
  sqlite3 xvfb xauth xdotool openbox x11-utils imagemagick python3
  desktop-file-utils appstream
)
bench=(
  libbenchmark-dev libx11-dev libxext-dev libxtst-dev
  sqlite3 xvfb xauth xdotool openbox x11-utils python3 time
  hyperfine libkf5syntaxhighlighting-tools icu-devtools pcre2-utils ripgrep featherpad juffed
)
package=(dpkg-dev file lintian desktop-file-utils appstream)
icons=(librsvg2-bin)

[ $# -eq 0 ] && set -- run
packages=()
builds=no
for step in "$@"; do
  [ "$step" != icons ] && builds=yes
  case "$step" in
    run) ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    package) packages+=("${package[@]}") ;;
    icons) packages+=("${icons[@]}") ;;
    *) echo "usage: scripts/install-deps.sh [run|test|bench|package|icons ...]" >&2; exit 2 ;;
  esac
done
# Every step but icons builds the program.
[ $builds = yes ] && packages+=("${run[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
