#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -eu
packages=(
  build-essential cmake pkg-config clang-format
  libmozjs-102-dev libpng-dev libsdl2-dev libsdl2-mixer-dev timgm6mb-soundfont
  libfreetype-dev fonts-dejavu-core libpugixml-dev nlohmann-json3-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libzip-dev libx11-dev dpkg-dev desktop-file-utils appstream lintian
  # The package test opens a packed game as a desktop does.
  libglib2.0-bin shared-mime-info
  # The tests that run the runtime in a real X window (a virtual one) and
  # look at it; without these they skip.
  xvfb xdotool imagemagick
  # The web player: emscripten builds its core, and its tests drive it in a
  # headless browser; without them they skip.
  emscripten chromium
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# npm packages as their lock files pin them: the libraries of the web that the
# tests load in games, and the web player's parts with its tests' browser driver.
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
for npm_dir in "$source_dir/tests/npm" "$source_dir/web"; do
  if [ ! -d "$npm_dir/node_modules" ] || [ "$npm_dir/package-lock.json" -nt "$npm_dir/node_modules" ]; then
    npm ci --prefix "$npm_dir" --no-audit --no-fund --loglevel=error >/dev/null && touch "$npm_dir/node_modules"
  fi
done
