#!/usr/bin/env bash
# Checks the bash completion of kawm-demo: option names, the values of --format, file names
# after --model, nothing after an option whose value is a number.
#   CheckCompletion.sh <completion script> <folder holding plant.json>
set -euo pipefail
source "$1"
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
expect "$(complete_words kawm-demo --format "")" "text json svg dot" "--format"
expect "$(complete_words kawm-demo --model "$2/pla")" "$2/plant.json" "--model"
expect "$(complete_words kawm-demo --generate "")" "" "--generate"
[[ " $(complete_words kawm-demo --) " == *" --objects "* ]] || { echo "no --objects" >&2; exit 1; }
