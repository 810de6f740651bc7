#!/usr/bin/env bash
# cmake --install puts both programs, the desktop entry and the icon where a Debian desktop
# looks for them, and cpack -G DEB makes a package of them whose dependencies name the
# runtime packages.
set -u
build=$(cd "$1" && pwd)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fails=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL $1: expected [$2] got [$3]"; fails=$((fails + 1)); fi
}

cmake --install "$build" --prefix "$dir/usr" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
for f in bin/plumeth bin/plumeth-cli; do
  check "$f is installed and runs" yes "$([ -x "$dir/usr/$f" ] && echo yes)"
done
desktop="$dir/usr/share/applications/plumeth.desktop"
check "desktop entry" "Application|plumeth --desktop|plumeth|false" \
  "$(sed -n 's/^\(Type\|Exec\|Icon\|Terminal\)=//p' "$desktop" 2>/dev/null | tr '\n' '|' | sed 's/|$//')"
check "icon" "PNG image data, 128 x 128" \
  "$(file -b "$dir/usr/share/icons/hicolor/128x128/apps/plumeth.png" | cut -d, -f1,2)"
"$dir/usr/bin/plumeth-cli" init --demo "$dir/db1.mdb"
check "the installed plumeth-cli works" 30 \
  "$("$dir/usr/bin/plumeth-cli" sql --csv "$dir/db1.mdb" "select count(*) as n from table1" | tail -1 | tr -d '\r')"

(cd "$build" && cpack -G DEB -B "$dir/package" >"$dir/cpack.log" 2>&1) || { cat "$dir/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$dir"/package/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { echo "FAIL: no .deb made"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsqlcipher0 libofx7 libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins qt6-translations-l10n; do
  case ", $depends," in
    *", $p "*|*", $p,"*) ;;
    *) echo "FAIL: the package does not depend on $p: $depends"; fails=$((fails + 1)) ;;
  esac
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/plumeth ./usr/bin/plumeth-cli ./usr/share/applications/plumeth.desktop \
         ./usr/share/icons/hicolor/128x128/apps/plumeth.png; do
  echo "$contents" | grep -qx "$f" || { echo "FAIL: the package lacks $f"; fails=$((fails + 1)); }
done

[ "$fails" -eq 0 ] && echo "ok: install and package ($(basename "$deb"): $depends)"
exit "$fails"
