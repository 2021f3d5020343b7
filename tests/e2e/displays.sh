# Real displays for the clipboard tests, sourced by them: an X server
# (Xvfb) on a display number of its own choosing, and a Wayland compositor
# (weston) on it. Weston's headless back end offers no seat, and a
# clipboard belongs to a seat, so weston runs as a window of the X server.
# Each waits for its display with a deadline; both end with the test.
# Needs: $work, a scratch folder; fail, a function that ends the test.

display_pids=()
stop_displays() {
  local pid
  for pid in "${display_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${display_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}

# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Sets X_DISPLAY.
start_xvfb() {
  : >"$work/xvfb-display"
  Xvfb -displayfd 9 -screen 0 800x600x24 -nolisten tcp 9>"$work/xvfb-display" >"$work/xvfb.log" 2>&1 &
  display_pids+=($!)
  wait_for 60 grep -q '[0-9]' "$work/xvfb-display" || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
  # Xvfb writes the number once it takes connections.
  X_DISPLAY=:$(tr -d '\n' <"$work/xvfb-display")
}

# Sets WL_DISPLAY and WL_RUNTIME (weston's XDG_RUNTIME_DIR).
start_weston() {
  WL_RUNTIME=$work/wayland
  WL_DISPLAY=pixsling-wayland
  mkdir -m 700 -p "$WL_RUNTIME"
  DISPLAY=$X_DISPLAY XDG_RUNTIME_DIR=$WL_RUNTIME weston --backend=x11-backend.so --no-config \
    --socket="$WL_DISPLAY" --idle-time=0 >"$work/weston.log" 2>&1 &
  display_pids+=($!)
  # Ready once a copy goes through: the seat is there.
  wait_for 60 env -u DISPLAY XDG_RUNTIME_DIR="$WL_RUNTIME" WAYLAND_DISPLAY="$WL_DISPLAY" \
    sh -c 'printf ready | wl-copy' || { cat "$work/weston.log"; fail "weston did not start"; }
}
