#!/usr/bin/env bash
# Checks the bash completion of kawm-demo: option names, the values of --format that its --help
# lists, file names after --model, nothing after an option whose value is a number.
#   CheckCompletion.sh <completion script> <kawm-demo> <folder holding plant.json>
set -euo pipefail
source "$1"
formats=$("$2" --help | sed -n 's/^  --format \([^ ]*\).*$/\1/p' | tr '|' ' ')
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kawm_demo
    echo "${COMPREPLY[*]}"
}
expect() {
    if [ "$1" != "$2" ]; then
        echo "completion of '$3': '$1', not '$2'" >&2
        exit 1
    fi
}
expect "$(complete_words kawm-demo --mo)" "--model" "--mo"
[[ " $formats " == *" json "* ]] || { echo "no formats in kawm-demo --help" >&2; exit 1; }
expect "$(complete_words kawm-demo --format "")" "$formats" "--format"
expect "$(complete_words kawm-demo --format j)" "json" "--format j"
expect "$(complete_words kawm-demo --model "$3/pla")" "$3/plant.json" "--model"
expect "$(complete_words kawm-demo --generate "")" "" "--generate"
[[ " $(complete_words kawm-demo --) " == *" --objects "* ]] || { echo "no --objects" >&2; exit 1; }
