#!/bin/sh
# Makes the README's pictures again: the runtime replays the sessions recorded
# in docs/recordings headless and saves the frames named here. When the demo
# or the browser changes, record a new session (talvon --record FILE, played
# by hand) and pick its frames again: the frame of every event is in the file.
# Usage: scripts/pictures.sh [BUILD_DIR]   (after make build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(cd "${1:-$root/build}" && pwd)/dist
out=$root/docs/pictures
recordings=$root/docs/recordings
mkdir -p "$out"

"$dist/talvon" --headless --replay "$recordings/browser.txt" \
  --screenshot-at "20:$out/intro.png" --screenshot-at "80:$out/browser.png"

# The demo's own save would change where the walk starts: play it from a copy.
games=$(mktemp -d)
trap 'rm -rf "$games"' EXIT
cp -r "$dist/games/demo" "$games/demo"
rm -rf "$games/demo/save"
"$dist/talvon" --headless -game "$games/demo" --replay "$recordings/demo-walk.txt" \
  --screenshot-at "30:$out/demo-title.png" --screenshot-at "172:$out/demo-menu.png" \
  --screenshot-at "340:$out/demo-village.png" --screenshot-at "627:$out/demo-cave.png"
# The demo in a browser, where the web player is built (make web).
if [ -f "$dist/../web/talvon.wasm" ]; then node "$root/scripts/web-picture.mjs" "$dist/.."; fi
echo "pictures in $out"
