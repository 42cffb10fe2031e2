# Shared by scripts/run-demo and scripts/run-demo-windows: a private X server when there is no
# display, waiting for the program's window, and a screenshot. Sourced, not run.

die() {
  echo "$(basename "$0"): $*" >&2
  exit 1
}

xvfb_pid=
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}

# Starts Xvfb on the first free display (or on $CORVANTA_DISPLAY_NUMBER) and exports DISPLAY.
start_xvfb() {
  local n
  for n in ${CORVANTA_DISPLAY_NUMBER:-$(seq 90 140)}; do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
    stop_xvfb
  done
  return 1
}

# Waits until a visible window whose title contains $2 is up while process $1 runs.
# 0: the window is there; 1: the process ended; 2: no window within $3 seconds.
wait_for_window() {
  local pid=$1 title=$2 seconds=$3 i
  for ((i = 0; i < seconds * 10; i++)); do
    kill -0 "$pid" 2>/dev/null || return 1
    if xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 2
}

# Runs "$@" (in the background) under the private X server, saves a screenshot of the screen
# to $screenshot once the window titled $title is up, then stops the program.
run_headless_with_screenshot() {
  local title=$1 screenshot=$2
  shift 2
  start_xvfb || die "no display and Xvfb could not be started"
  echo "No display: running under Xvfb on $DISPLAY"
  "$@" &
  local pid=$! status=0
  wait_for_window "$pid" "$title" 60 || status=$?
  if [ "$status" -eq 0 ]; then
    sleep 2  # let the window finish painting
    rm -f "$screenshot"
    if import -display "$DISPLAY" -window root "$screenshot"; then
      echo "Screenshot saved to $screenshot"
    else
      status=3
      echo "$(basename "$0"): the screenshot could not be taken" >&2
    fi
    kill "$pid" 2>/dev/null || true
  elif [ "$status" -eq 1 ]; then
    echo "$(basename "$0"): the program ended before its window appeared" >&2
  else
    echo "$(basename "$0"): no window titled \"$title\" appeared within 60 seconds" >&2
    kill "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
  # A script may define stop_program to end what the program left running.
  if declare -F stop_program >/dev/null; then stop_program; fi
  stop_xvfb
  return "$status"
}
