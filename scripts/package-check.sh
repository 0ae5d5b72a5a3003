#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a throwaway root and runs the
# installed placard-cli demo there for a throwaway user: its stickers must come
# out, in that user's data folder. Also checks the desktop entry, the AppStream
# data and the manual page.
# Usage: scripts/package-check.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
root=$(mktemp -d)
home=$(mktemp -d)
trap 'rm -rf "$root" "$home"' EXIT

rm -f "$build"/placard_*.deb
(cd "$build" && cpack -G DEB > "$home/cpack.log") || { cat "$home/cpack.log"; exit 1; }
deb=$(ls "$build"/placard_*_amd64.deb)
dpkg-deb --field "$deb" Depends | grep -q 'libqt6widgets6' ||
  { echo "package-check: $deb does not depend on the Qt libraries"; exit 1; }
dpkg -x "$deb" "$root"

desktop-file-validate "$root/usr/share/applications/placard.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.placard.Placard.metainfo.xml" > /dev/null ||
  appstreamcli validate --no-net "$root/usr/share/metainfo/org.placard.Placard.metainfo.xml"
test -f "$root/usr/share/icons/hicolor/scalable/apps/placard.svg"
test -f "$root/usr/share/placard/user-guide.md"
MANWIDTH=80 man -l "$root/usr/share/man/man1/placard-cli.1.gz" | grep -q 'copy-database'

out=$(env -u PLACARD_HOME HOME="$home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/placard-cli" demo)
data="$home/data/placard"
pages=0
while read -r pdf; do
  case "$pdf" in
    "$data"/Stickers/*) ;;
    *) echo "package-check: a sticker file outside the user's data folder: $pdf"; exit 1 ;;
  esac
  pages=$((pages + $(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')))
done < <(grep '\.pdf$' <<< "$out")
if [ "$pages" -lt 1 ] || [ ! -f "$data/placard.db" ]; then
  echo "package-check: the installed demo printed no stickers into $data"
  echo "$out"
  exit 1
fi
echo "package-check: $(basename "$deb") installs and its demo printed $pages pages into the user's data folder"
