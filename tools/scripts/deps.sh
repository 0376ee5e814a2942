# Installs the Debian packages the build and the tests use, when any is missing.
# Sourced by ./play and ./test.

QM_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev zlib1g-dev libtinyxml-dev libvorbisidec-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # System text: FreeType and the DejaVu faces it draws.
  libfreetype-dev fonts-dejavu-core
  scowl
  # The content build: SVG art, glyphs, sounds, JSON sources, PNG pictures.
  librsvg2-dev libcairo2-dev nlohmann-json3-dev
  libvorbis-dev libpng-dev
  # Independent tools the tests use as referees.
  libpalm-pdb-perl libjpeg-turbo-progs pigz qpdf libxml2-utils
  ffmpeg sox vorbis-tools python3 valgrind imagemagick
  xvfb x11-utils xdotool
  libopenmpt-dev openmpt123 libxmp-dev
  # The fuzz tree (libFuzzer comes with clang's runtime libraries).
  clang-14 libclang-rt-14-dev
)

qm_ensure_packages() {
  local missing=()
  local p
  for p in "${QM_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Configures (once) and builds one build folder; prints the log only on failure.
# QM_TARGETS, when set, names the targets to build instead of all of them.
qm_build() {
  local dir=$1; shift
  mkdir -p "$dir"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
  fi
  local targets=()
  [ -n "${QM_TARGETS:-}" ] && read -r -a targets <<<"--target $QM_TARGETS"
  cmake --build "$dir" -j "${QM_JOBS:-$(nproc)}" "${targets[@]}" >"$dir/build.log" 2>&1 || { tail -n 80 "$dir/build.log"; return 1; }
}
