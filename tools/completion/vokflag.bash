# bash completion for vokflag: commands, actions, options, flag identifiers
# of the library in use, and files.
#
# Commands, actions and options are read from the program's own help, so
# they are always the ones the installed program takes; flag identifiers
# come from "vokflag library list" on the library the command line names
# (--library DIR), else the configured one.

_vokflag_options() {
  # Every "--name" (and "-x") that starts an option line of the help.
  "$1" "${@:2}" --help 2>/dev/null |
    sed -n -E 's/^  (-[a-zA-Z], )?(--[a-z][a-z-]*).*/\1\2/p' | tr ',' '\n' | tr -d ' '
}

# The word being completed as the shell will read it: a leading quote and
# backslash escapes taken away ("my\ fi" and "'my fi" both mean "my fi").
_vokflag_dequote() {
  local w=$1
  case $w in
    \'*) w=${w#\'}; w=${w%\'} ;;
    \"*) w=${w#\"}; w=${w%\"}; w=${w//\\\"/\"} ;;
    *\\*)
      local out="" i
      for ((i = 0; i < ${#w}; i++)); do
        if [ "${w:i:1}" = "\\" ] && [ $((i + 1)) -lt ${#w} ]; then i=$((i + 1)); fi
        out+=${w:i:1}
      done
      w=$out ;;
  esac
  printf '%s' "$w"
}

# Files (-f) or folders (-d) whose names start with the word: one reply
# each, whole, however many spaces or shell characters the name holds.
# "complete -o filenames" then has bash quote each as it inserts it.
_vokflag_files() {
  local kind=$1 word
  word=$(_vokflag_dequote "$2")
  mapfile -t COMPREPLY < <(compgen "$kind" -- "$word")
}

_vokflag_flags() {
  local program=$1 library=$2
  if [ -n "$library" ]; then
    "$program" library list --library "$library" 2>/dev/null | tail -n +2 | cut -f3
  else
    "$program" library list 2>/dev/null | tail -n +2 | cut -f3
  fi
}

_vokflag() {
  local cur prev program=${COMP_WORDS[0]}
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  # bash splits "--flag=C" into "--flag", "=", "C".
  if [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 2 ]; then prev=${COMP_WORDS[COMP_CWORD-2]}; fi
  COMPREPLY=()

  # -q (--quiet) may come before the command, once or more.
  local first=1
  while [ "$first" -lt "$COMP_CWORD" ] && { [ "${COMP_WORDS[first]}" = -q ] || [ "${COMP_WORDS[first]}" = --quiet ]; }; do
    first=$((first + 1))
  done
  if [ "$COMP_CWORD" -eq "$first" ]; then
    if [ "$first" -eq 1 ]; then
      COMPREPLY=($(compgen -W "draw video doc editors library -q --quiet --help --version" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "draw video doc editors library" -- "$cur"))
    fi
    return
  fi
  local command=${COMP_WORDS[first]} action=""
  case $command in
    doc)
      if [ "$COMP_CWORD" -eq $((first + 1)) ]; then
        local actions
        actions=$("$program" doc --help 2>/dev/null | sed -n -E 's/^  vokflag doc ([a-z]+) .*/\1/p')
        COMPREPLY=($(compgen -W "$actions --help" -- "$cur"))
        return
      fi
      action=${COMP_WORDS[first+1]} ;;
    editors)
      if [ "$COMP_CWORD" -eq $((first + 1)) ]; then
        local actions
        actions=$("$program" editors --help 2>/dev/null | sed -n -E 's/^  vokflag editors ([a-z]+) .*/\1/p')
        COMPREPLY=($(compgen -W "$actions --help" -- "$cur"))
        return
      fi
      action=${COMP_WORDS[first+1]} ;;
    library)
      if [ "$COMP_CWORD" -eq $((first + 1)) ]; then
        local actions
        actions=$("$program" library --help 2>/dev/null | sed -n -E 's/^  vokflag library ([a-z]+) .*/\1/p')
        COMPREPLY=($(compgen -W "$actions --help" -- "$cur"))
        return
      fi
      action=${COMP_WORDS[first+1]} ;;
    draw|video) ;;
    *) return ;;
  esac

  # The library the line names, for flag identifiers.
  local i library=""
  for ((i = first + 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      --library)
        library=${COMP_WORDS[i+1]}
        if [ "$library" = "=" ]; then library=${COMP_WORDS[i+2]}; fi ;;
      --library=*) library=${COMP_WORDS[i]#--library=} ;;
    esac
  done
  library=$(_vokflag_dequote "$library")
  library=${library/#\~/$HOME}

  case $prev in
    --flag)
      COMPREPLY=($(compgen -W "$(_vokflag_flags "$program" "$library")" -- "$cur"))
      return ;;
    --library)
      _vokflag_files -d "$cur"
      return ;;
    --picture|--document|-o|-qo|--output)
      _vokflag_files -f "$cur"
      return ;;
    --map)
      COMPREPLY=($(compgen -W "plane wave ball flare1 flare2" -- "$cur"))
      return ;;
    --category)
      # The sheet takes a list of categories, 0 to 5 or by name, separated
      # by commas: the one after the last comma is completed.
      if [ "$action" = sheet ]; then
        local chosen="" last=$cur
        if [[ $cur == *,* ]]; then chosen=${cur%,*},; last=${cur##*,}; fi
        COMPREPLY=($(compgen -P "$chosen" -W "0 1 2 3 4 5 countries organizations" -- "$last"))
      else
        COMPREPLY=($(compgen -W "countries organizations" -- "$cur"))
      fi
      return ;;
    --field)
      COMPREPLY=($(compgen -W "id chinese english" -- "$cur"))
      return ;;
    --fit)
      COMPREPLY=($(compgen -W "stretch contain" -- "$cur"))
      return ;;
    --codec)
      COMPREPLY=($(compgen -W "qtrle prores vp9 ffv1 png rawvideo" -- "$cur"))
      return ;;
  esac
  if [[ $cur == -* ]]; then
    local more=""
    # video takes draw's options for what is painted, and says so in a line.
    [ "$command" = video ] && more=$(_vokflag_options "$program" draw | grep -v -e '^--time$')
    COMPREPLY=($(compgen -W "$(_vokflag_options "$program" $command $action) $more --help" -- "$cur"))
    return
  fi
  # Positionals: the flag of the actions that take one, else files.
  case "$command $action" in
    "library delete"|"library rename")
      COMPREPLY=($(compgen -W "$(_vokflag_flags "$program" "$library")" -- "$cur"))
      return ;;
    "library init")
      _vokflag_files -d "$cur"
      return ;;
  esac
  _vokflag_files -f "$cur"
}
complete -o filenames -F _vokflag vokflag
