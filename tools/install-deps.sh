#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. As root the missing ones are
# installed with apt-get; otherwise the apt-get line to run as root is printed (a machine may
# have no sudo) and the script fails.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libpng-dev binutils
  libsdl2-dev libx11-dev xvfb xdotool tmux clang libclang-rt-14-dev parallel time
  dpkg-dev groff-base man-db)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them as root with:" >&2
  echo "  apt-get install ${missing[*]}" >&2
  exit 1
fi
