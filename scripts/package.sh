#!/usr/bin/env bash
# package.sh [DIR] — builds the Debian package zentavo_<version>_<arch>.deb
# with CPack from a release build for /usr in DIR (default build-package),
# and prints its path. Its dependencies come from the shared libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}
scripts/build.sh "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZENTAVO_TESTS=OFF -DZENTAVO_BENCH=OFF -DZENTAVO_GUI=ON
rm -f "$dir"/zentavo_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/zentavo_*.deb
