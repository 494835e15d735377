#!/usr/bin/env bash
# Renders the application icon desktop/org.dayloom.Dayloom.svg into the PNG sizes that are
# installed and compiled in (desktop/icons/NxN/). The PNGs are committed, so only whoever changes
# the drawing needs this; it installs rsvg-convert (librsvg2-bin) when missing and run as root.
set -eu
. "$(dirname "$0")/install_packages.sh"
command -v rsvg-convert >/dev/null || install_packages librsvg2-bin
cd "$(dirname "$0")/../desktop"
for n in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${n}x${n}"
  rsvg-convert -w "$n" -h "$n" org.dayloom.Dayloom.svg -o "icons/${n}x${n}/org.dayloom.Dayloom.png"
done
