#!/bin/sh
# Brings the translation catalogs in translations/ up to date with the
# sources: lupdate reads every text marked for translation and adds the new
# ones as unfinished (translate them in the .ts, by hand or with Qt
# Linguist), marks the vanished ones obsolete and drops them (-no-obsolete).
#   scripts/update-translations.sh [OUT_DIR]
# OUT_DIR (default translations/) lets a test update copies elsewhere.
#
# One catalog per area, so the areas can be translated apart:
#   gui     the window (src/gui, without the fleet window)
#   core    the core's messages (link, commands, modem, storage, config,
#           the value checks)
#   fleet   group and fleet runs: the core's remote/ and fleet/ parts and
#           the fleet window
#   names   the names and comments of settings and board commands in the tree
# The core marks its texts with Tr/TrCp (base/translate.h) and
# ZENTAVO_TR_NOOP, which lupdate reads as translate/QT_TRANSLATE_NOOP.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/translations}
lupdate=${LUPDATE:-}
if [ -z "$lupdate" ]; then
    for c in /usr/lib/qt6/bin/lupdate lupdate6 lupdate; do
        if command -v "$c" >/dev/null 2>&1; then lupdate=$c; break; fi
    done
fi
[ -n "$lupdate" ] || { echo "lupdate not found (Debian: qt6-l10n-tools)" >&2; exit 1; }
mkdir -p "$out"
cd "$root"

names="src/core/params/settings_rows.cpp src/core/params/settings_tree.cpp
src/core/params/commands_tree.cpp src/core/commands/board_commands.cpp"
list() {  # sources under the given folders, without the names area's files
    find "$@" -name '*.cpp' -o -name '*.h' | sort | while read -r f; do
        case " $(echo $names) " in *" $f "*) ;; *) echo "$f" ;; esac
    done
}
update() {  # AREA FILE...
    area=$1; shift
    "$lupdate" -silent -locations none -no-obsolete -target-language en \
        -I "$root/src/gui" -I "$root/src/core" \
        -tr-function-alias 'translate+=Tr,translate+=TrCp,QT_TRANSLATE_NOOP+=ZENTAVO_TR_NOOP' \
        "$@" -ts "$out/${area}_en.ts"
}
update gui $(list src/gui | grep -v '^src/gui/fleet/')
update core $(list src/core/base src/core/link src/core/commands src/core/modem src/core/params \
    src/core/storage src/core/config)
update fleet $(list src/core/remote src/core/fleet src/gui/fleet)
update names $names
