# What ./play and ./check share. Both source it from the root of the tree.

# Installs the packages of packages.txt that are missing; on other systems than Debian's, lists them.
install_packages() {
  local packages missing=() sudo=()
  packages=$(grep -v '^#' tools/scripts/packages.txt | xargs)
  if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    [ -d build ] || printf "Stockade needs your system's equivalents of these Debian packages:\n%s\n" "$packages"
    return
  fi
  for package in $packages; do
    dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null; then
      printf 'Stockade needs these packages; install them as root with apt-get install:\n%s\n' "${missing[*]}" >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  [ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" --log-level=WARNING >/dev/null
  cmake --build --preset "$preset" ${1:+--target "$@"}
}
