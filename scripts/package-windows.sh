#!/usr/bin/env bash
# package-windows.sh [BUILD_DIR] — cross-builds for Windows (build-windows.sh,
# default build-win) and makes zentavo-cli-<version>-win64.zip in the current
# folder: zentavo-cli.exe (static, stripped), the examples (files\ with the
# sequence files and a settings file, Profiles\), the manual as
# ZentavoHelp.chm (where chmcmd is found) and a short read-me, with CR LF
# line ends for Notepad.
set -euo pipefail
out=$PWD
cd "$(dirname "$0")/.."
dir=${1:-build-win}
scripts/build-windows.sh "$dir"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $dir/CMakeCache.txt" >&2; exit 1; }
name=zentavo-cli-$version-win64
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/$name"
x86_64-w64-mingw32-strip -o "$stage/$name/zentavo-cli.exe" "$dir/src/cli/zentavo-cli.exe"
cp -r examples/. "$stage/$name/"
# The user's manual as Windows help, from the same source as the HTML one,
# where chmcmd (Debian's fp-utils) is at hand; the zip goes without it otherwise.
help=
if command -v chmcmd >/dev/null && command -v python3 >/dev/null; then
  mkdir "$stage/chm"
  python3 doc/manual/md2html.py doc/manual/index.md "$stage/chm/manual.html"
  printf '%s\r\n' '[OPTIONS]' 'Compiled file=ZentavoHelp.chm' 'Default topic=manual.html' \
    'Language=0x419 Russian' 'Title=Zentavo' '' '[FILES]' 'manual.html' >"$stage/chm/ZentavoHelp.hhp"
  (cd "$stage/chm" && chmcmd ZentavoHelp.hhp >/dev/null)
  cp "$stage/chm/ZentavoHelp.chm" "$stage/$name/"
  help="ZentavoHelp.chm is the user's manual (the same text as the Linux
package's manual.html)."
else
  echo "chmcmd or python3 not found: the zip goes without ZentavoHelp.chm" >&2
fi
cat <<TEXT | sed 's/$/\r/' >"$stage/$name/ReadMe.txt"
Zentavo $version - zentavo-cli for Windows (64-bit)

zentavo-cli.exe reads and writes the settings of the board over a COM port
without a window, for scripts and production lines. It needs nothing else
installed. The files folder holds the example connection sequences that
connect, hangup, abort and group use, and an example settings file;
Profiles holds an example command profile.

  zentavo-cli --port COM3 read-all -o settings.dat
  zentavo-cli --port COM3 write-all settings.dat
  zentavo-cli --help

--port takes COM1 ... COM255 (or a full device name such as \\\\.\\CNCA0).
Messages are printed in UTF-8; for Russian texts in the console use a
font with Cyrillic letters (chcp 65001 is set by the program itself).
--simulate is not available on Windows: run zentavo-boardsim on Linux.
$help

zentavo-cli читает и записывает настройки платы через COM-порт без окна.
Справка по параметрам: zentavo-cli --help
TEXT
rm -f "$out/$name.zip"
(cd "$stage" && zip -qr9 "$out/$name.zip" "$name")
echo "$out/$name.zip"
