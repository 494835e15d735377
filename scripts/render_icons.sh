#!/usr/bin/env bash
# Renders the application icon desktop/org.dayloom.Dayloom.svg into the PNG sizes that are
# installed and compiled in (desktop/icons/NxN/). The PNGs are committed, so only whoever changes
# the drawing needs this; it installs rsvg-convert (librsvg2-bin) when missing and run as root.
set -eu
cd "$(dirname "$0")/../desktop"
if ! command -v rsvg-convert >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends librsvg2-bin >/dev/null
  else
    echo "Please install the Debian package librsvg2-bin first" >&2
    exit 2
  fi
fi
for n in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${n}x${n}"
  rsvg-convert -w "$n" -h "$n" org.dayloom.Dayloom.svg -o "icons/${n}x${n}/org.dayloom.Dayloom.png"
done
