#!/usr/bin/env bash
# Sets up a fresh machine, builds Velmora with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test through CTest; then builds the web page and runs its tests in a real
# browser (Debian's chromium, driven by playwright-core from tests/web's lock file).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build_dir=build/test
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A few online table tests still depend on how fast messages cross the loopback on a loaded
# machine; a test that fails is run once more, and its first failure stays in the output.
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --repeat until-pass:2

# The page, and its tests in headless chromium against servers the tests start on loopback.
bash scripts/web.sh
npm ci --prefix tests/web --no-audit --no-fund --loglevel=error
VELMORA_BINARY_DIR="$build_dir" node --test tests/web/
