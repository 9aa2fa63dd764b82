#!/usr/bin/env bash
# Sets up a fresh machine, builds Velmora (Release) and starts the game.
# Any arguments are handed to velmora (for example --headless).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=build/release
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" -j "$jobs"

if [ -x "$build_dir/apps/velmora/velmora" ]; then
  exec "$build_dir/apps/velmora/velmora" "$@"
fi
echo "play: the game program is not built yet; these are the programs available so far:" >&2
find "$build_dir/apps" -maxdepth 2 -type f -perm -u+x -name 'velmora*' >&2 || true
exit 1
