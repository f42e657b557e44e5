#!/usr/bin/env bash
# package.sh [DIR] — builds the Debian package zentavo_<version>_<arch>.deb
# with CPack from an optimised build for /usr in DIR (default build-package),
# and prints its path. Its dependencies come from the shared libraries; the
# programs are stripped. (-O2: GCC 12 at -O3 raises false -Wrestrict and
# -Wnull-dereference warnings inside libstdc++, and warnings are errors.)
# package.sh --from DIR — the package of a build already made in DIR (it
# must be configured for /usr, as test.sh's plain build is); the tests and
# benchmarks it may hold are not installed, so they stay out of the package.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--from" ]; then
  dir=${2:?package.sh --from DIR}
  prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$dir/CMakeCache.txt")
  [ "$prefix" = /usr ] || { echo "package.sh: $dir is built for $prefix, not /usr" >&2; exit 1; }
  cmake --build "$dir" -j"$(nproc)"
else
  dir=${1:-build-package}
  scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DZENTAVO_TESTS=OFF -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=ON
fi
rm -f "$dir"/zentavo_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/zentavo_*.deb
