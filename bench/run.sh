#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs each; every line printed is a ratio
# against a baseline measured in the same run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-bench"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHOV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
status=0
for b in "$build"/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  "$b" || status=1
done
# The start-up once more on an X server of its own (Xvfb), where both programs pay for a
# real display connection, as on a desktop.
if command -v Xvfb >/dev/null 2>&1; then
  tmp=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  DISPLAY=":$(cat "$tmp/display")" QT_QPA_PLATFORM=xcb "$build/bench/bench_startup" || status=1
  kill "$xvfb"
  rm -rf "$tmp"
fi
exit $status
