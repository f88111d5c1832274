# Makes the build's packages with cpack (CPACK, the build's CPackConfig.cmake CONFIG_FILE) into
# OUT, or takes those in OUT, and checks them as a user meets them: the Debian packages PACKAGES
# (comma-separated names), and no other, each depending only on the system's packages and those
# of the set at the same VERSION, unpacked together with `dpkg-deb -x` (DPKG_DEB) into a scratch
# root under OUT; the host project SOURCE_DIR/tests/consumer built against the root's PREFIX and
# run; kawm-demo run from it; the Python package PYTHON_DIR (relative to the prefix, empty for
# none) imported from it by PYTHON; and the .tar.gz holding what the Debian packages hold. The
# consumer is built with GENERATOR, MAKE_PROGRAM, CXX and CXX_FLAGS, LINKER_FLAGS and CONFIG,
# and finds a host installed apart in HOST_PACKAGE_DIR (empty with the stand-ins' package).
# A build's check-packages.cmake gives all of these but CPACK (cmake/KaWmCPack.cmake).
cmake_minimum_required(VERSION 3.25)
find_program(DPKG_DEB dpkg-deb REQUIRED)

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

string(REPLACE "," ";" PACKAGES "${PACKAGES}")
if(CPACK)
    file(REMOVE_RECURSE ${OUT})
    run("cpack" ${CPACK} --config ${CONFIG_FILE} -B ${OUT})
endif()
set(root ${OUT}/root)
file(REMOVE_RECURSE ${root} ${OUT}/consumer ${OUT}/tar)

# The Debian packages: the expected set, each of this version, depending within the set only
# at this version, unpacked into the root.
file(GLOB debs ${OUT}/*.deb)
set(found "")
foreach(deb IN LISTS debs)
    run("dpkg-deb -f ${deb}" ${DPKG_DEB} -f ${deb} Package Version Depends)
    string(REGEX MATCH "Package: ([^\n]+)" _ "${output}")
    set(name ${CMAKE_MATCH_1})
    list(APPEND found ${name})
    if(NOT output MATCHES "Version: ${VERSION}\n")
        message(SEND_ERROR "${name}: not version ${VERSION}:\n${output}")
    endif()
    foreach(other IN LISTS PACKAGES)
        if(output MATCHES "[ ,]${other} \\(([^)]*)\\)" AND NOT CMAKE_MATCH_1 STREQUAL "= ${VERSION}")
            message(SEND_ERROR "${name} depends on ${other} (${CMAKE_MATCH_1})")
        endif()
    endforeach()
    run("dpkg-deb -x ${deb}" ${DPKG_DEB} -x ${deb} ${root})
    run("dpkg-deb -c ${deb}" ${DPKG_DEB} -c ${deb})
    string(REGEX MATCHALL "\\./[^\n]*[^/\n]\n" entries "${output}")
    list(APPEND deb_files ${entries})
endforeach()
list(SORT found)
list(SORT PACKAGES)
if(NOT found STREQUAL PACKAGES)
    message(FATAL_ERROR "Debian packages ${found}, not ${PACKAGES}")
endif()

# A host project built against the root, and run.
set(prefix ${root}${PREFIX})
set(host "")
if(HOST_PACKAGE_DIR)
    set(host -DKaWmHost_DIR=${HOST_PACKAGE_DIR})
endif()
run("the consumer against the packages"
    ${CMAKE_CTEST_COMMAND} --build-and-test ${SOURCE_DIR}/tests/consumer ${OUT}/consumer
    --build-generator ${GENERATOR}
    --build-options -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${CONFIG}
        -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_CXX_COMPILER=${CXX}
        -DCMAKE_CXX_FLAGS=${CXX_FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}
        -DKAWM_VERSION=${VERSION} ${host}
    --test-command host_consumer)

# The programs of the tools and the Python package, from the root.
if("kawm-tools" IN_LIST PACKAGES)
    run("kawm-demo of the packages" ${prefix}/bin/kawm-demo --version)
    if(NOT output STREQUAL "kawm-demo ${VERSION}\n")
        message(SEND_ERROR "kawm-demo --version: ${output}")
    endif()
    run("kawm-demo of the packages" ${prefix}/bin/kawm-demo --quiet --format json)
endif()
if(PYTHON_DIR)
    set(ENV{PYTHONPATH} ${prefix}/${PYTHON_DIR})
    set(ENV{PYTHONDONTWRITEBYTECODE} 1)
    run("the Python package of the packages" ${PYTHON} -c
        "import kawm; assert kawm.__file__.startswith('${prefix}'); assert len(kawm.generate(50)) == 50")
endif()

# The .tar.gz: what the Debian packages hold, from its top folder.
file(GLOB archives ${OUT}/*.tar.gz)
list(LENGTH archives count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "${count} .tar.gz in ${OUT}")
endif()
run("listing the .tar.gz" ${CMAKE_COMMAND} -E tar tzf ${archives})
string(REGEX MATCHALL "[^\n]*[^/\n]\n" tar_files "${output}")
# (CMake applies an anchored pattern again after each replacement: the top folder's name, which
# begins with a version, cannot match again.)
list(TRANSFORM tar_files REPLACE "^[a-z]+-[0-9][^/]*/" "/")
list(TRANSFORM deb_files REPLACE "^\\.${PREFIX}" "")
list(TRANSFORM deb_files REPLACE " -> [^\n]*" "")
list(SORT tar_files)
list(SORT deb_files)
if(NOT tar_files STREQUAL deb_files)
    message(SEND_ERROR "the .tar.gz holds other files than the Debian packages:\n${tar_files}\n"
                       "and\n${deb_files}")
endif()
