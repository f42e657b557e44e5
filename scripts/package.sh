#!/usr/bin/env bash
# package.sh [DIR] — builds the Debian package zentavo_<version>_<arch>.deb
# with CPack from an optimised build for /usr in DIR (default build-package),
# and prints its path. Its dependencies come from the shared libraries; the
# programs are stripped. (-O2: GCC 12 at -O3 raises false -Wrestrict and
# -Wnull-dereference warnings inside libstdc++, and warnings are errors.)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DZENTAVO_TESTS=OFF -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=ON
rm -f "$dir"/zentavo_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/zentavo_*.deb
