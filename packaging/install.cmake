# Installing the calculator (programs, desktop entry, icons, manual page) and the .deb CPack
# makes of the same files.
include(GNUInstallDirs)

# Every program a user's system needs; a helper program the calculator starts belongs here too.
set(installed_programs pourcentage pourcentage-dialog)
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/pourcentage.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${CMAKE_CURRENT_LIST_DIR}/pourcentage.1.in ${CMAKE_BINARY_DIR}/pourcentage.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/pourcentage.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The hicolor icons: the built-in pictures written out by write_icon, the 16-pixel one as it
# is and the 32-pixel one enlarged pixel by pixel (nearest neighbour, so it stays crisp).
find_program(IMAGEMAGICK_CONVERT convert REQUIRED)
set(icon_folder ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
    OUTPUT ${icon_folder}/icon-16.pam ${icon_folder}/icon-32.pam
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folder}
    COMMAND write_icon ${icon_folder}
    DEPENDS write_icon
    COMMENT "Writing out the built-in icon")
set(icon_files)
foreach(size 16 32 48 64 128 256)
    set(picture ${icon_folder}/icon-32.pam)
    if(size EQUAL 16)
        set(picture ${icon_folder}/icon-16.pam)
    endif()
    set(icon ${icon_folder}/${size}x${size}/pourcentage.png)
    add_custom_command(
        OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_folder}/${size}x${size}
        COMMAND ${IMAGEMAGICK_CONVERT} ${picture} -sample ${size}x${size} PNG32:${icon}
        DEPENDS ${picture}
        COMMENT "Making the ${size}-pixel icon")
    list(APPEND icon_files ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(desktop_icons ALL DEPENDS ${icon_files})

# The .deb: library dependencies found by dpkg-shlibdeps; beside them, what the program needs
# that no library names: the X server's core fonts its dialogs draw with, and a GL driver.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pourcentage)
set(CPACK_PACKAGE_VENDOR "Pourcentage developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "percentage calculator with a French interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Type a whole percentage, then an amount: the amount increased by that percentage is shown.
It runs on an emulated 80 x 25 text screen drawn with OpenGL in an X11 window.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pourcentage developers <maintainers@pourcentage.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xfonts-base, libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
