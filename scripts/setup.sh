#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Idempotent; prints what it does. Run as root (or with sudo available).
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache lld pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev lzma-dev libsparsehash-dev uuid-dev libssl-dev libgc-dev rapidjson-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libpng-dev
  libjpeg-dev libglu1-mesa-dev libbox2d-dev libenet-dev libnoise-dev
  libbullet-dev libpolyclipping-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libsqlite3-dev libminizip-dev unzip
  libfreetype-dev fonts-dejavu-core
  flex bison
  libvorbis-dev libmpg123-dev libopenmpt-dev
  libmp3lame-dev
  libunwind8
  openssl xz-utils python3
  wesnoth-1.16-data
)
if [[ "${1:-}" == "--fuzz" ]]; then
  packages+=(clang libclang-rt-dev)
fi

# One query for every package (a query each took most of a second in all).
declare -A installed=()
while read -r name status; do
  [[ $status == "install ok installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n ${installed[$p]:-} ]] || missing+=("$p")
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#packages[@]} build packages are installed"
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "setup: done"
