#!/usr/bin/env bash
# Makes the README's pictures from the game itself: runs the headless tour of the interface (the run
# command without a display), then shrinks a few of the screens it saved into small PNG files in
# docs/pictures/. Run it again after a change the pictures show; it needs ImageMagick's "convert".
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QM_BUILD_DIR:-build}"
command -v convert >/dev/null || { echo "make-readme-pictures.sh needs ImageMagick (apt-get install imagemagick)" >&2; exit 1; }

env -u DISPLAY -u WAYLAND_DISPLAY bash scripts/run-game.sh >/dev/null
screens="$build/tour/Tour"
mkdir -p docs/pictures
# The tour's screen, then the picture's name in docs/pictures/.
while read -r screen picture; do
    [ -f "$screens/$screen.BMP" ] || { echo "the tour saved no screen $screen" >&2; exit 1; }
    # 480 pixels wide and 64 colours keep each picture small enough for the repository.
    convert "$screens/$screen.BMP" -resize 480x -colors 64 -strip "docs/pictures/$picture.png"
    echo "docs/pictures/$picture.png"
done <<'EOF'
PlayerSelection player-selection
CustomizeCharacter customisation
Hud world
HeroScreen hero-screen
Shop trade
QuestsLog quests
EOF
