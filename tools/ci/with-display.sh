#!/usr/bin/env bash
# Runs a command under a private Xvfb display. JUCE's windows need a few atoms that a window manager would
# normally create, so they are made here first; -noreset keeps them for the display's lifetime.
set -euo pipefail

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$@"
fi

display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1280x1024x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY="$display"

for _ in $(seq 1 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

for atom in WM_PROTOCOLS WM_DELETE_WINDOW WM_STATE WM_TAKE_FOCUS _NET_WM_STATE _NET_WM_STATE_HIDDEN \
            _NET_WM_STATE_FULLSCREEN _NET_WM_PING _NET_WM_NAME _NET_WM_ICON _NET_WM_WINDOW_TYPE \
            _NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_DIALOG _NET_WM_WINDOW_TYPE_COMBO \
            _NET_WM_WINDOW_TYPE_POPUP_MENU _NET_WM_PID _NET_ACTIVE_WINDOW _NET_FRAME_EXTENTS \
            _NET_SUPPORTED _MOTIF_WM_HINTS XdndAware UTF8_STRING CLIPBOARD TARGETS; do
    xprop -root -f "$atom" 32a -set "$atom" "$atom" >/dev/null 2>&1 || true
done

"$@"
