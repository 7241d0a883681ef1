#!/usr/bin/env bash
# Runs one command on an Xvfb display of its own. GUI tests run in parallel: on a shared display one test's
# window would take the keyboard focus from another's, so every test process gets a private display.
# JUCE's windows need a few atoms that a window manager would normally create; they are made here first,
# and -noreset keeps them for the display's lifetime.
set -euo pipefail

fifo="$(mktemp -u)"
mkfifo "$fifo"
exec 3<> "$fifo"
rm -f "$fifo"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; wait $xvfb_pid 2>/dev/null || true' EXIT

read -r -t 20 number <&3 || { echo "Xvfb did not start" >&2; exit 1; }
exec 3<&-
export DISPLAY=":$number"

atoms=(WM_PROTOCOLS WM_DELETE_WINDOW WM_STATE WM_TAKE_FOCUS _NET_WM_STATE _NET_WM_STATE_HIDDEN
       _NET_WM_STATE_FULLSCREEN _NET_WM_PING _NET_WM_NAME _NET_WM_ICON _NET_WM_WINDOW_TYPE
       _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_DIALOG _NET_WM_WINDOW_TYPE_COMBO
       _NET_WM_WINDOW_TYPE_POPUP_MENU _NET_WM_PID _NET_ACTIVE_WINDOW _NET_FRAME_EXTENTS
       _NET_SUPPORTED _MOTIF_WM_HINTS XdndAware UTF8_STRING CLIPBOARD TARGETS)
for atom in "${atoms[@]}"; do
    xprop -root -f "$atom" 32a -set "$atom" "$atom" >/dev/null 2>&1 || true
done

"$@"
