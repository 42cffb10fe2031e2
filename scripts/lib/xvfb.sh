# shellcheck shell=bash
# An X display for the scripts where there is none: a private Xvfb, a wait for a program's
# window on it, and a screenshot. Sourced, not run. It sets no trap: a script that starts the
# server stops it (stop_xvfb) in its own cleanup, after whatever draws on it.

xvfb_pid=

# Starts Xvfb on the first free display from 90 to 140 (or on $CORVANTA_DISPLAY_NUMBER) with a
# screen of $1 (default 1280x1024x24), waits until it takes connections and exports DISPLAY.
# Status 1 when no server could be started.
start_xvfb() {
  local screen=${1:-1280x1024x24} n
  for n in ${CORVANTA_DISPLAY_NUMBER:-$(seq 90 140)}; do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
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

# Stops the server start_xvfb started, if any.
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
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

# Runs "$@" in the background on the display in use, saves a picture of the whole screen to $2
# once a window titled $1 is up, then stops the program (what it left running, such as Wine's
# server, is the caller's to stop). Says what happened; status 0 with the screenshot saved,
# 1 when the program ended first, 2 when no window came within 60 seconds, 3 when the picture
# could not be taken.
screenshot_program() {
  local title=$1 screenshot=$2 name
  shift 2
  name=$(basename "$0")
  "$@" &
  local pid=$! status=0
  wait_for_window "$pid" "$title" 60 || status=$?
  case $status in
    0)
      sleep 2  # let the window finish painting
      rm -f "$screenshot"
      if import -display "$DISPLAY" -window root "$screenshot"; then
        echo "Screenshot saved to $screenshot"
      else
        status=3
        echo "$name: the screenshot could not be taken" >&2
      fi
      ;;
    1) echo "$name: the program ended before its window appeared" >&2 ;;
    *) echo "$name: no window titled \"$title\" appeared within 60 seconds" >&2 ;;
  esac
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  return "$status"
}
