# Sourced by the scripts that need Debian packages: install_packages PACKAGE... installs them
# with apt-get when this runs as root, and otherwise names them and ends the script with
# status 2. Nothing happens for an empty list.
install_packages() {
  (($#)) || return 0
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@" >/dev/null
  else
    echo "Please install these Debian packages first: sudo apt-get install $*" >&2
    exit 2
  fi
}
