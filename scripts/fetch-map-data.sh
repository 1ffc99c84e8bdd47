#!/usr/bin/env bash
# Fetches the Natural Earth land polygons (npm package world-atlas, pinned by
# tools/mapmaker/package-lock.json) into .deps/map-data/ of the repository, once for every build
# tree. Does nothing when the pinned package is already there. Build time only: ORB21 itself
# never reads it.
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
source_dir="$repo/tools/mapmaker"
target="$repo/.deps/map-data"
land="$target/node_modules/world-atlas/land-50m.json"

if [[ -f "$land" ]] && cmp -s "$source_dir/package-lock.json" "$target/package-lock.json"; then
  # Newer than the lock file, so the build does not ask again.
  [[ "$land" -nt "$source_dir/package-lock.json" ]] || touch "$land"
  exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
  echo "fetch-map-data: npm is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
mkdir -p "$target"
cp "$source_dir/package.json" "$source_dir/package-lock.json" "$target/"
(cd "$target" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
if [[ ! -f "$land" ]]; then
  echo "fetch-map-data: $land is missing after npm ci" >&2
  exit 1
fi
