# Sourced by the comparison scripts: how many runs, and tool installation.
runs=${RUNS:-7}

# need <command> <package>: installs the package when the command is missing.
need() {
  command -v "$1" >/dev/null && return
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "$2" >/dev/null
}
