#!/usr/bin/env bash
# Remakes the README's pictures: the main window of the demo dealer, shown on
# a virtual display, and the first page of the demo's stickers.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
need=()
command -v xvfb-run > /dev/null || need+=(xvfb xauth)
command -v import > /dev/null || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$build/bin/placard-cli" demo --home "$home" > "$home/demo.txt"
pdf=$(grep '\.pdf$' "$home/demo.txt" | head -n 1)
mkdir -p docs/images
pdftoppm -r 80 -png -f 1 -l 1 -singlefile "$pdf" docs/images/sticker

# The window program on a virtual display; the shot is taken once it is up.
PLACARD_HOME="$home" xvfb-run -a -s "-screen 0 1100x800x24" sh -c '
  "$0" & pid=$!
  sleep 4
  import -window root -trim +repage docs/images/main-window.png
  kill $pid' "$build/bin/placard"
echo "docs/images/main-window.png docs/images/sticker.png"
