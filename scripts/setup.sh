# Shared by scripts/play and scripts/test: installs what the build needs from Debian.
# Sourced, not run.

AEROSTAT_PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libbox2d-dev libtweeny-dev libsqlite3-dev libnotify-dev fonts-dejavu-core
)
AEROSTAT_TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth mono-mcs mono-runtime
  desktop-file-utils appstream man-db dpkg lintian dbus-daemon)
# The browser build and its tests (scripts/web).
AEROSTAT_WEB_PACKAGES=(cmake make g++ emscripten binaryen chromium nodejs tcl dpkg-dev python3)

aerostat_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

aerostat_install() {
  local missing
  missing=$(aerostat_missing "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    # shellcheck disable=SC2086
    apt-get install -y -q $missing
  else
    echo "These packages are missing: $missing"
    echo "Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y $missing"
    exit 1
  fi
}

aerostat_jobs() {
  nproc 2>/dev/null || echo 2
}
