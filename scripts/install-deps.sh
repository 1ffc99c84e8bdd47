#!/usr/bin/env bash
# Installs the Debian packages ORB21 builds and tests with, when they are missing.
# Run as root it uses apt-get; otherwise it only reports what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  libgtest-dev libgmock-dev libbenchmark-dev
  tmux clang libclang-rt-14-dev
  libsdl2-dev libfreetype-dev libpng-dev fonts-pc fonts-pc-extra hershey-fonts-data
  libchafa-dev nlohmann-json3-dev libcurl4-openssl-dev ca-certificates
  libpugixml-dev
  xvfb xdotool x11-apps libx11-dev xterm kitty fonts-dejavu-core fonts-unifont
  dpkg-dev
  python3-sgp4
  libhamlib-utils
  libgps-dev gpsd gpsd-tools python3-gps
)
# The map data comes from npm at build time; a machine with its own Node.js keeps its npm.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
extra_file="$(dirname "$0")/packages.txt"
if [[ -f "$extra_file" ]]; then
  while read -r pkg; do [[ -n "$pkg" && "$pkg" != \#* ]] && packages+=("$pkg"); done <"$extra_file"
fi

missing=()
for pkg in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
fetch_map_data() { bash "$(dirname "$0")/fetch-map-data.sh"; }
if ((${#missing[@]} == 0)); then fetch_map_data; exit 0; fi

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fetch_map_data
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
