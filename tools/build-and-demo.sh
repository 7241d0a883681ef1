#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the VST3 in Release, installs it into ~/.vst3 and renders a short
# demo through the installed bundle with the offline host, and a picture of its editor (out/editor.png).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

tools/setup-debian.sh
source tools/ccache-env.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTU_BUILD_TESTS=OFF
cmake --build build --target VANTU_VST3 vantu-host

bundle="build/plugin/VANTU_artefacts/Release/VST3/VANTU.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/VANTU.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/VANTU.vst3"

mkdir -p out
build/tools/vantu-host/vantu-host --plugin "$HOME/.vst3/VANTU.vst3" --list \
    --set vantuDrive=6.5 --set "hpfHz=80 Hz" --set limiterButton=Safe --seconds 4 --out out/demo.wav

# The installed bundle's editor as a host shows it, opened through the offline host's VST3 hosting (on a
# private virtual display when none is set).
tools/ci/with-display.sh build/tools/vantu-host/vantu-host --plugin "$HOME/.vst3/VANTU.vst3" --editor-png out/editor.png
