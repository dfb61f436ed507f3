#!/usr/bin/env bash
# Set-up, build and run of HOV-480 on Debian 12.
#   ./hov.sh run              install what is missing, build, start the program
#   ./hov.sh test             install what is missing, build, run every test headless
#   ./hov.sh test --sanitize  the same with AddressSanitizer and UndefinedBehaviorSanitizer
#                             in build-sanitize/; the first report ends the test that made it
#   ./hov.sh fuzz [seconds]   build the libFuzzer targets with clang in build-fuzz/ and run
#                             each for the seconds given (default 20) from fuzz/corpus/
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build="$here/build"

packages=(build-essential cmake ninja-build qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
          libsqlite3-dev libgl-dev pkg-config libsodium-dev libssl-dev curl libzip-dev python3-docx
          poppler-utils sqlite3 qt6-translations-l10n xvfb xauth openssl desktop-file-utils appstream
          python3-markdown openbox x11-utils libxcb1-dev postgresql libqt6sql6-psql)
# Only for the fuzz targets: clang and its runtime libraries (libFuzzer, the sanitizers).
fuzz_packages=(clang libclang-rt-14-dev)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${HOV_BUILD_TYPE:-RelWithDebInfo}" \
    "${launcher[@]}" "$@"
  cmake --build "$build" -j"$(nproc)" ${HOV_BUILD_TARGET:+--target "$HOV_BUILD_TARGET"}
}

# What the sanitizers do on a finding: report it and end the program (a test then fails).
# Leaks that Qt and the system libraries keep for the life of the process are named in
# tests/lsan-suppressions.txt; ours never are.
sanitizer_environment() {
  export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=0"
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
  export LSAN_OPTIONS="suppressions=$here/tests/lsan-suppressions.txt:print_suppressions=0"
}

case "${1:-}" in
  run)
    install_missing "${packages[@]}"
    configure_and_build -DHOV_BUILD_TESTS=OFF -DHOV_BUILD_BENCH=OFF
    exec "$build/app-folder/HOV-480"
    ;;
  test)
    install_missing "${packages[@]}"
    case "${2:-}" in
      "") configure_and_build -DHOV_WERROR=ON -DHOV_BUILD_TESTS=ON ;;
      --sanitize)
        build="$here/build-sanitize"
        sanitizer_environment
        configure_and_build -DHOV_WERROR=ON -DHOV_BUILD_TESTS=ON -DHOV_BUILD_BENCH=OFF \
          -DHOV_SANITIZE=ON ;;
      *) echo "usage: $0 test [--sanitize]" >&2; exit 2 ;;
    esac
    export QT_QPA_PLATFORM=offscreen
    cd "$build"
    ctest --output-on-failure -j"$(nproc)"
    ;;
  fuzz)
    install_missing "${packages[@]}" "${fuzz_packages[@]}"
    build="$here/build-fuzz"
    sanitizer_environment
    HOV_BUILD_TARGET=hov_fuzzers configure_and_build -DCMAKE_CXX_COMPILER=clang++ \
      -DHOV_WERROR=ON -DHOV_BUILD_TESTS=OFF -DHOV_BUILD_BENCH=OFF -DHOV_FUZZ=ON
    exec "$here/fuzz/run.sh" "$build" "${2:-20}"
    ;;
  *)
    echo "usage: $0 run | test [--sanitize] | fuzz [seconds]" >&2
    exit 2
    ;;
esac
