# The installed package: the CMake package KaWm and the pkg-config file kawm.pc, for the
# libraries that kawm_install_library has added to the export set KaWmTargets. Included once,
# after the last installed library.

include_guard(GLOBAL)
include(CMakePackageConfigHelpers)

set(KAWM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KaWm)

install(EXPORT KaWmTargets
    NAMESPACE KaWm::
    DESTINATION ${KAWM_INSTALL_CMAKEDIR}
    COMPONENT Development)

configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/KaWmConfig.cmake.in
    ${CMAKE_BINARY_DIR}/package/KaWmConfig.cmake
    INSTALL_DESTINATION ${KAWM_INSTALL_CMAKEDIR}
    NO_SET_AND_CHECK_MACRO)
write_basic_package_version_file(
    ${CMAKE_BINARY_DIR}/package/KaWmConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
        ${CMAKE_BINARY_DIR}/package/KaWmConfig.cmake
        ${CMAKE_BINARY_DIR}/package/KaWmConfigVersion.cmake
    DESTINATION ${KAWM_INSTALL_CMAKEDIR}
    COMPONENT Development)

# kawm.pc names the installation relative to its own folder (${pcfiledir}), so that the tree
# stays valid wherever `cmake --install --prefix` puts it. The libraries are listed users
# first: each one was added after the libraries it depends on.
set(KAWM_INSTALL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
foreach(dir IN ITEMS KAWM_INSTALL_PKGCONFIGDIR KAWM_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
    if(IS_ABSOLUTE "${${dir}}")
        message(FATAL_ERROR "kawm.pc needs ${dir} relative to the installation prefix")
    endif()
endforeach()
string(REGEX REPLACE "[^/]+" ".." KAWM_PKGCONFIG_TO_PREFIX "${KAWM_INSTALL_PKGCONFIGDIR}")
get_property(installed GLOBAL PROPERTY KAWM_INSTALLED_TARGETS)
list(REVERSE installed)
set(KAWM_PKGCONFIG_LIBS "")
foreach(target IN LISTS installed)
    get_target_property(name ${target} OUTPUT_NAME)
    string(APPEND KAWM_PKGCONFIG_LIBS " -l${name}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/kawm.pc.in ${CMAKE_BINARY_DIR}/package/kawm.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/kawm.pc
    DESTINATION ${KAWM_INSTALL_PKGCONFIGDIR}
    COMPONENT Development)
