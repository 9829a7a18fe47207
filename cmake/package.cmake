# The Debian package, made by ./scripts/package with CPack from the installed tree. The package
# puts its programs in /usr/games, as Debian wants games (scripts/package sets the bin folder).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvex)
set(CPACK_PACKAGE_VENDOR "The Kelvex developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "card game for two players over one direct network connection")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Two copies of Kelvex play each other over one TCP connection: one player\n"
    "hosts, the other joins by address. In every set both players draw towards\n"
    "twenty, with a hand of four cards from their own side deck; three set wins\n"
    "take the match. Before each match the players chat, agree a wager in\n"
    "credits and build their side decks in the shop. Each player's profile stays\n"
    "on their own computer. A computer opponent, kelvex-computer, is there for\n"
    "practice.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELVEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
