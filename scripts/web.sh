#!/usr/bin/env bash
# Builds the game as a web page with Debian's emscripten: build/web/page/ then holds
# index.html, its script, velmora.js, velmora.wasm and velmora.data (the fonts), ready to
# be served (velmora-services --web build/web/page serves it under /play/).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Debian's emscripten runs its optimizer on Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build_dir=${VELMORA_WEB_BUILD:-build/web}
jobs=${VELMORA_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
emcmake cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target velmora-web

page="$build_dir/page"
mkdir -p "$page"
cp apps/velmora-web/page/index.html apps/velmora-web/page/velmora-page.js "$page/"
cp "$build_dir"/apps/velmora-web/velmora.{js,wasm,data} "$page/"
echo "web: the page is in $page"
