# Runs a deletion workload under callgrind for n and for 2n objects and compares the
# instructions its deletions took: twice the objects may cost about twice as much (linear), not
# four times (quadratic). Instruction counts do not depend on the machine's speed or load.
#
# cmake -DVALGRIND=... -DWORKLOAD=<program> -DKIND=members|nodes -DN=<n> -P CountOperations.cmake

function(count_operations n result)
    execute_process(
        COMMAND ${VALGRIND} --tool=callgrind --collect-atstart=no --callgrind-out-file=/dev/null
                ${WORKLOAD} ${KIND} ${n}
        RESULT_VARIABLE status
        ERROR_VARIABLE log
        OUTPUT_QUIET)
    string(REGEX MATCH "Collected : ([0-9]+)" found "${log}")
    if(NOT status EQUAL 0 OR NOT found)
        message(FATAL_ERROR "deletion: ${KIND}: the workload for ${n} failed:\n${log}")
    endif()
    set(${result} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

math(EXPR twice "2 * ${N}")
count_operations(${N} once_ops)
count_operations(${twice} twice_ops)
math(EXPR per_object "${once_ops} / ${N}")
math(EXPR per_object_twice "${twice_ops} / ${twice}")
message("deletion: ${KIND}: ${N} one by one, ${once_ops} instructions (${per_object} each); "
        "${twice}, ${twice_ops} (${per_object_twice} each)")
# Linear growth gives a factor near 2, quadratic growth one near 4.
math(EXPR limit "3 * ${once_ops}")
if(twice_ops GREATER limit)
    message(FATAL_ERROR "deletion: ${KIND}: twice the objects took more than three times the "
                        "instructions")
endif()
