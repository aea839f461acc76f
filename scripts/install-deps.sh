#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tarnwick need.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-svg-dev
  # The catalogues: lupdate and lrelease, their CMake functions, and Qt's own translations.
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
  libcurl4-openssl-dev libxml2-dev
  # The links inside Markdown documents, with their source positions.
  libcmark-gfm-dev libcmark-gfm-extensions-dev
  libsqlite3-dev
  libssl-dev
  libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 openssl
  nghttp2-server
  # The report page's test loads it in a real browser, headless.
  chromium
  # --notify's test runs a private session bus; --schedule's compares with systemd-escape.
  dbus-daemon systemd
  # Manual pages, the install tree's checks and the Debian package.
  scdoc man-db gzip desktop-file-utils appstream dpkg-dev fakeroot file lintian
)
# What the benchmarks alone use, never the build or the tests: asked for with --bench.
# The latency farm (bench/latency_farm.sh): nginx, the VDE hubs and wirefilter, iproute2's
# namespaces; the clients' timing: time, curl, util-linux.
bench_packages=(nginx-light vde2 iproute2 time curl util-linux)
if [ "${1:-}" = "--bench" ]; then
  shift
  packages+=("${bench_packages[@]}")
fi
# Extra packages a caller may ask for (e.g. xvfb for screenshots, clang for fuzzing).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
