# SPDX-FileCopyrightText: 2026 Kugra developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by "./kugra package" (cpack in a build configured
# for /usr; see the README).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kugra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kugra developers <maintainers@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "6-out-of-49 number lottery with play money")
# One string: separate strings would become a list, and CPack would join it with ";".
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kugra: 6 aus 49 lets the player tick six numbers in each of six game\n"
    "fields and draw. Three or more hits win a prize, every draw costs a fee,\n"
    "and a statistics window shows how often each number of hits came up.\n"
    "All texts of the game are German.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/kugra/kugra)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The layout needs Liberation Sans Narrow, which only the 1.x series of the
# Liberation fonts has. Debian's versions carry the epoch 1 ("1:1.07.4-11"),
# so the bounds need it too: a plain "<< 2" would exclude every such version.
# Message boxes, the reset question and context menus take the desktop's font,
# which is fontconfig's "sans-serif" outside a desktop that sets one; with
# Liberation alone that resolves to Liberation Mono, so DejaVu Sans comes along.
# Qt's German texts (context menus, standard buttons) are only a Recommends of
# Qt itself, and the game speaks German throughout.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation (>= 1:1), fonts-liberation (<< 1:2), fonts-dejavu-core, qt6-translations-l10n")
# The native Wayland plugin is no requirement: GNOME, Plasma and the other
# common Wayland desktops run XWayland, and Qt falls back to its X11 plugin
# there when the Wayland one is missing. A session without XWayland is the
# unusual installation that a Recommends leaves out, and there the game's
# start-up message names the missing package. gdbus (libglib2.0-bin) sends that
# message to the desktop's notifications when the game was started from the menu;
# without it the message goes only to stderr.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libglib2.0-bin")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Qt lives in the system's library folder, so the installed program needs no
# search path of its own (Debian's policy forbids one); Qt's project setup
# would give it $ORIGIN-relative entries.
set_target_properties(kugra PROPERTIES INSTALL_RPATH "")
# A stripped install (the package's) also drops the compiler's version notes,
# as Debian's own packaging does; CMake's plain strip keeps them.
include(GNUInstallDirs)
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:kugra>\"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()")
include(CPack)
