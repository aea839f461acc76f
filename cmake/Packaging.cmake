# The Debian package: `cmake --build build/default --target package` (or `make package`)
# writes tarnwick_<version>_<arch>.deb into the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarnwick developers")
set(CPACK_PACKAGE_CONTACT "The Tarnwick developers <developers@tarnwick.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop link checker for lists of web links and bookmarks")
set(CPACK_PACKAGE_DESCRIPTION
  "Tarnwick keeps a plain-text list of web links, shows it as a list with check
boxes and status icons, and checks whether each ticked link still answers
(only an HTTP 200 answer counts as good). It checks many links at once, finds
the dead links among exported browser bookmarks, and comes with
tarnwick-check, which checks a list or a bookmarks file from scripts.")
# A package installs under /usr whatever prefix the build has; the executables find their
# data folder relative to their own, so they need no fixed prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
# The libraries' packages, as dpkg-shlibdeps finds them from the executables.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (dialog buttons, the command line's help) in the language Tarnwick speaks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
