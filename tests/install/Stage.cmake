# Installs the build BUILD_DIR (configuration CONFIG, empty for a build without a build type)
# into a new staging prefix STAGE, after removing the staging prefix and the folders listed in
# CLEAN (comma-separated) of the last run.

cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" clean "${CLEAN}")
file(REMOVE_RECURSE ${STAGE} ${clean})
set(config "")
if(CONFIG)
    set(config --config ${CONFIG})
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE} ${config}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed: ${status}")
endif()
