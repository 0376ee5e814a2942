# Sourced by the idle and start-up scripts: a save folder in which the game
# starts on its title screen (form 1000), as a player's machine has it.
#   title_home BUILD_DIR HOME
# runs the game once headless on the virtual clock on an empty HOME (runtime
# folder HOME/run, settings HOME/config, saves HOME/data): the creation
# screen takes the name ANNA and its Create button makes her, the title
# opens, the window closes. Fails when no player database was made.
title_home() {
  local build=$1 home=$2
  mkdir -p "$home/run" && chmod 700 "$home/run"
  # At the first start the name field has the focus; Create sits at (240, 556).
  printf '20 char A\n21 char n\n22 char n\n23 char a\n30 pen down 240 556\n31 pen up 240 556\n100 close\n' \
    > "$home/first-run.script"
  env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual QUILLMOTH_WINDOW=480x640 \
    XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    QUILLMOTH_SCRIPT="$home/first-run.script" timeout 60 "$build/quillmoth" >/dev/null 2>&1 || true
  [ -s "$home/data/Quillmoth/ANNA-QuillmothUser.pdb" ] || {
    echo "title_home: the first run made no player in $home" >&2
    return 1
  }
}
