#!/usr/bin/env bash
# Installs the build into a temporary root with DESTDIR and checks that every file lands where
# the desktop conventions put it and that the menu entry validates.
# Usage: install_test.sh <build folder>
set -euo pipefail
build=$(readlink -f "$1")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

expect() { [ -f "$root$1" ] || { echo "missing: $1" >&2; exit 1; }; }
expect /usr/bin/cargosplit
[ -x "$root/usr/bin/cargosplit" ]
expect /usr/share/applications/cargosplit.desktop
for size in 256 128 64 48 32 16; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/cargosplit.png
    expect "$icon"
    file "$root$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA"
done
expect /usr/share/doc/cargosplit/README.md
expect /usr/share/doc/cargosplit/README.ru.md
expect /usr/share/man/ru/man1/cargosplit.1.gz
zcat "$root/usr/share/man/ru/man1/cargosplit.1.gz" | grep -q '^\.SH "КОДЫ ЗАВЕРШЕНИЯ"'
expect /usr/share/doc/cargosplit/docs/window.png

entry="$root/usr/share/applications/cargosplit.desktop"
desktop-file-validate "$entry"
grep -qx "Exec=cargosplit %f" "$entry"   # a weights file from the file manager
grep -qx "MimeType=text/plain;text/csv;text/tab-separated-values;" "$entry"  # "Open with" for text files and lists
grep -qx "Icon=cargosplit" "$entry"
grep -qx "Categories=Utility;" "$entry"
grep -q "^Comment\[ru\]=" "$entry"
! grep -q "^Path=" "$entry"   # started in the user's home folder
echo "install layout passed"
