#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the optimised programs in build/package, makes the Debian package
# with CPack, checks it with lintian and puts it at the top of the tree as velumora_VERSION_ARCH.deb.
# Exits non-zero when lintian reports an error.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh package
build=build/package
# Debian's compiler and linker flags, all hardening included; CMake reads no CPPFLAGS of its own.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUMORA_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  > /dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/velumora_*.deb
(cd "$build" && cpack -G DEB > cpack.log) || { cat "$build/cpack.log" >&2; exit 1; }
package=$(ls "$build"/velumora_*.deb)
cp "$package" .
echo "Built $(basename "$package")"
lintian --info --display-info "$(basename "$package")"
