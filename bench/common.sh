# Sourced by the comparison scripts: tool installation and the optimised benchmark build.
runs=${RUNS:-7}
build=${BUILD_DIR:-build/bench-release}

# need <command> <package>: installs the package when the command is missing.
need() {
  command -v "$1" >/dev/null && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "$2" >/dev/null
}

# build_bench <target>: builds one benchmark without sanitizers and prints its path.
build_bench() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLUMO_BUILD_BENCH=ON -DVELLUMO_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target "$1" >/dev/null
  echo "$build/bench/$1"
}
