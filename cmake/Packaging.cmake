# SPDX-License-Identifier: MIT
# The Debian package, made by CPack from what `cmake --install` puts in place (scripts/package.sh
# runs it). The libraries it depends on are read from the programs by dpkg-shlibdeps; the
# packages listed here are the ones the programs load by name, not by linking.

set(CPACK_PACKAGE_NAME velumora)
set(CPACK_PACKAGE_VENDOR "The Velumora developers")
set(CPACK_PACKAGE_CONTACT "${VELUMORA_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Velumora keeps quick, throwaway notes (memos) in one window: the titles\n"
    "of all memos on the left, the selected memo in an editor with Markdown\n"
    "colouring on the right. Memos live in one SQLite file, and every change\n"
    "is written back by itself. The user interface is Japanese.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL "${VELUMORA_HOMEPAGE}")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese font the editor and the window fall back to, Qt's Japanese translation of its own
# dialogs, and Qt's SVG plugins that draw the tool bar's symbolic icons and the program's icon.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n, libqt6svg6")
# The tool bar takes its icons from this theme where it is installed, else Qt's own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
