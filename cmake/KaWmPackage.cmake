# kawm_install_package(<Package>
#     CONFIG <file>                 the template of <Package>Config.cmake
#     PKGCONFIG <name>              the pkg-config module <name>.pc
#     DESCRIPTION <text>            its one-line description
#     INCLUDE_DESTINATION <dir>     the package's include folder, relative to the prefix
#     [PKGCONFIG_REQUIRES <module>...])  the pkg-config modules it stands on
#
# The installed package of the libraries that kawm_install_library has added to the export set
# <Package>Targets: the CMake package <Package> (imported targets <Package>::<name>, a version
# file that accepts the same major version) and the pkg-config file <name>.pc, in the install
# component <Package>Development. Called once per
# package, after its last library; the package takes the calling project's version.

include_guard(GLOBAL)
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

function(kawm_install_package package)
    cmake_parse_arguments(ARG "" "CONFIG;PKGCONFIG;DESCRIPTION;INCLUDE_DESTINATION"
                          "PKGCONFIG_REQUIRES" ${ARGN})
    set(cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
    set(staged ${CMAKE_CURRENT_BINARY_DIR}/package)

    install(EXPORT ${package}Targets
        NAMESPACE ${package}::
        DESTINATION ${cmakedir}
        COMPONENT ${package}Development)
    configure_package_config_file(${ARG_CONFIG} ${staged}/${package}Config.cmake
        INSTALL_DESTINATION ${cmakedir}
        NO_SET_AND_CHECK_MACRO)
    write_basic_package_version_file(${staged}/${package}ConfigVersion.cmake
        VERSION ${PROJECT_VERSION}
        COMPATIBILITY SameMajorVersion)
    install(FILES ${staged}/${package}Config.cmake ${staged}/${package}ConfigVersion.cmake
        DESTINATION ${cmakedir}
        COMPONENT ${package}Development)

    # The .pc file names the installation relative to its own folder (${pcfiledir}), so that
    # the tree stays valid wherever `cmake --install --prefix` puts it. The libraries are listed
    # users first: each one was added after the libraries it depends on.
    set(pkgconfigdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    foreach(dir IN ITEMS pkgconfigdir ARG_INCLUDE_DESTINATION CMAKE_INSTALL_LIBDIR)
        if(IS_ABSOLUTE "${${dir}}")
            message(FATAL_ERROR "${ARG_PKGCONFIG}.pc needs ${dir} relative to the prefix")
        endif()
    endforeach()
    string(REGEX REPLACE "[^/]+" ".." PC_TO_PREFIX "${pkgconfigdir}")
    get_property(installed GLOBAL PROPERTY ${package}_INSTALLED_TARGETS)
    list(REVERSE installed)
    set(PC_LIBS "")
    foreach(target IN LISTS installed)
        get_target_property(name ${target} OUTPUT_NAME)
        string(APPEND PC_LIBS " -l${name}")
    endforeach()
    set(PC_NAME ${ARG_PKGCONFIG})
    set(PC_DESCRIPTION ${ARG_DESCRIPTION})
    set(PC_INCLUDEDIR ${ARG_INCLUDE_DESTINATION})
    list(JOIN ARG_PKGCONFIG_REQUIRES " " PC_REQUIRES)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/package.pc.in
                   ${staged}/${ARG_PKGCONFIG}.pc @ONLY)
    install(FILES ${staged}/${ARG_PKGCONFIG}.pc
        DESTINATION ${pkgconfigdir}
        COMPONENT ${package}Development)
endfunction()
