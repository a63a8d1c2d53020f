#!/bin/sh
# Renders the PNG sizes of the icon from its scalable drawing. The PNGs are checked in, so
# building the game needs no SVG renderer; run this again only after changing the drawing.
# Needs rsvg-convert (Debian: librsvg2-bin).
set -eu
cd "$(dirname "$0")/hicolor"
name=io.github.jogak.Jogak
for size in 16 24 32 48 64 128 256; do
  mkdir -p "${size}x${size}/apps"
  rsvg-convert --width "$size" --height "$size" --output "${size}x${size}/apps/$name.png" "scalable/apps/$name.svg"
  echo "wrote ${size}x${size}/apps/$name.png"
done
