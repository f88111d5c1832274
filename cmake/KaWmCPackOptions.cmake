# Read by cpack for each generator, once it knows where it stages the packages.
#
# The .tar.gz is laid out from its top folder, as the prefix itself, so that it can be unpacked
# anywhere: the libraries find each other through $ORIGIN, and the packages' files locate the
# installation from their own folder.
if(CPACK_GENERATOR STREQUAL "TGZ")
    set(CPACK_PACKAGING_INSTALL_PREFIX "/")
endif()

# dpkg-shlibdeps finds the project's own libraries in the library folders of the packages that
# cpack stages beside the one it looks at.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(staging "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/${CPACK_TOPLEVEL_TAG}/DEB")
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "")
    foreach(group IN LISTS CPACK_KAWM_LIBRARY_GROUPS)
        list(APPEND CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
             "${staging}/${CPACK_PACKAGE_FILE_NAME}/${group}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_KAWM_LIBDIR}")
    endforeach()
endif()
