# Configures the parent project tests/embed/parent in BINARY_DIR with KAWM_EMBED=EMBED, with the
# compiler and flags given, builds it on JOBS jobs and runs its embedded_host. The parent adds
# the module's source tree SOURCE itself, or, for FetchContent, fetches it from a file URL: an
# archive of the tree without its build folders.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${BINARY_DIR})
file(MAKE_DIRECTORY ${BINARY_DIR})
function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed: ${status}")
    endif()
endfunction()

set(fetched ${SOURCE})
if(EMBED STREQUAL "fetchcontent")
    file(GLOB entries RELATIVE ${SOURCE} ${SOURCE}/*)
    list(REMOVE_ITEM entries build .git .cache)
    set(fetched ${BINARY_DIR}/kawm-source.tar.gz)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar czf ${fetched} ${entries}
        WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "archiving ${SOURCE} failed: ${status}")
    endif()
    set(fetched file://${fetched})
endif()
run("configuring the parent" ${CMAKE_COMMAND} -S ${SOURCE}/tests/embed/parent -B ${BINARY_DIR}
    -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
    -DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS} -DCMAKE_SHARED_LINKER_FLAGS=${LINKER_FLAGS}
    -DKAWM_EMBED=${EMBED} -DKAWM_SOURCE=${fetched} -DKAWM_WARNINGS_AS_ERRORS=ON)
run("building the parent" ${CMAKE_COMMAND} --build ${BINARY_DIR} --parallel ${JOBS})
run("running the parent's host" ${BINARY_DIR}/embedded_host)
