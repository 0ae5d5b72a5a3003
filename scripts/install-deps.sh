#!/usr/bin/env bash
# Installs every Debian package Placard needs to build, test and benchmark,
# skipping the ones already present. Runs as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  libqt6printsupport6 qt6-qpa-plugins libcups2-dev
  libgtest-dev libgmock-dev googletest
  fonts-liberation fonts-liberation2 fontconfig
  poppler-utils sqlite3 libsqlite3-dev time cups-daemon cups-client util-linux
  clang libclang-rt-14-dev
  postgresql postgresql-contrib odbc-postgresql unixodbc
  dpkg-dev desktop-file-utils appstream man-db
  libzint-dev zbar-tools
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
