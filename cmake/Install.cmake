# Installing the game, and the Debian package made from the same build.
#
# Two layouts are installed from one build:
# - the plain one, what `cmake --install` puts under its prefix: the binary in
#   bin (CMAKE_INSTALL_BINDIR), the manual page as it is in share/man/man6,
#   the player's README (doc/README.md) and LICENSE in share/doc/sleuth;
# - the component `deb`, left out of a plain install, which only CPack
#   installs: the binary in games, the manual page gzipped, the player's
#   README, the copyright file and the changelog as Debian wants them.
include(GNUInstallDirs)

set(SLEUTH_PACKAGE_MAINTAINER "The Sleuth authors <sleuth@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(sleuth_manual ${PROJECT_SOURCE_DIR}/doc/sleuth.6)
# The player's README: how to play and what the game keeps, not the
# developers' README.md at the top of the source.
set(sleuth_readme ${PROJECT_SOURCE_DIR}/doc/README.md)
set(sleuth_license ${PROJECT_SOURCE_DIR}/LICENSE)

# ---- The plain install ----

install(TARGETS sleuth RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(FILES ${sleuth_manual} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${sleuth_readme} ${sleuth_license} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT game)

# ---- The Debian package's files ----

find_program(SLEUTH_GZIP gzip)
if(NOT SLEUTH_GZIP)
  message(STATUS "gzip not found: no Debian package can be made")
  return()
endif()

set(sleuth_deb_dir ${PROJECT_BINARY_DIR}/deb)

# Gzipped at the highest level and without a time stamp, as Debian asks.
function(sleuth_gzip source target)
  add_custom_command(
    OUTPUT ${target}
    COMMAND ${SLEUTH_GZIP} -9 -n -c ${source} > ${target}
    DEPENDS ${source}
    COMMENT "Compressing ${source}")
endfunction()
sleuth_gzip(${sleuth_manual} ${sleuth_deb_dir}/sleuth.6.gz)
sleuth_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${sleuth_deb_dir}/changelog.gz)
add_custom_target(sleuth_deb_files ALL
                  DEPENDS ${sleuth_deb_dir}/sleuth.6.gz ${sleuth_deb_dir}/changelog.gz)

# The copyright file in Debian's machine-readable form, its licence text
# taken from LICENSE: each line indented by one blank, empty lines as " .".
file(READ ${sleuth_license} sleuth_license_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" sleuth_match "${sleuth_license_text}")
set(SLEUTH_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n\n" "" sleuth_body "${sleuth_license_text}")
string(STRIP "${sleuth_body}" sleuth_body)
string(REPLACE "\n\n" "\n.\n" sleuth_body "${sleuth_body}")
string(REPLACE "\n" "\n " sleuth_body "${sleuth_body}")
set(SLEUTH_LICENSE_BODY " ${sleuth_body}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${sleuth_deb_dir}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sleuth_license})

install(TARGETS sleuth RUNTIME DESTINATION games COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${sleuth_deb_dir}/sleuth.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES ${sleuth_readme} ${sleuth_deb_dir}/copyright ${sleuth_deb_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT deb EXCLUDE_FROM_ALL)

# ---- The Debian package: cpack -G DEB ----

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sleuth)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "deduction puzzle on a chess board, for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Five chess pieces, a rook, a knight, a bishop, a queen and a king, are\n"
    "hidden on an empty board. Ask how many of them attack a square, place the\n"
    "pieces where you think they stand, and solve five boards with as few\n"
    "questions as you can. A game number replays a set of boards. It plays in\n"
    "a terminal of 80 columns by 24 rows or more.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the component laid out for Debian goes into the package.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};deb;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SLEUTH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
