# Sourced by ./run and ./test: installs the Debian packages of the named kinds ("run", "test") that are missing.
install_packages() {
  local wanted missing
  wanted=$(awk -v kinds=" $* " 'index(kinds, " " $1 " ") { for (i = 2; i <= NF; i++) print $i }' \
    "$(dirname "${BASH_SOURCE[0]}")/../packages.txt")
  missing=$(for package in $wanted; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed' || echo "$package"
  done)
  [ -z "$missing" ] && return 0
  echo "Installing the missing packages:" $missing
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends $missing >/dev/null
}
