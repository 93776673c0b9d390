# Installing the calculator (program, its dialog helper, desktop entry, icons, manual page,
# copyright and changelog) and the .deb CPack makes of the same files.
include(GNUInstallDirs)

# The program a user starts, and the helper it starts itself: a helper belongs in libexec, where
# the program looks for it (../libexec/pourcentage from its own folder).
install(TARGETS pourcentage RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS pourcentage-dialog RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pourcentage)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/pourcentage.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The manual page and the changelog, compressed as Debian's policy asks (gzip -9, no name or
# time stamp in the header, so the same sources give the same bytes).
set(doc_folder ${CMAKE_INSTALL_DATADIR}/doc/pourcentage)
foreach(document pourcentage.1 changelog)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${document}.in ${CMAKE_BINARY_DIR}/${document} @ONLY)
    execute_process(COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/${document}
                    OUTPUT_FILE ${CMAKE_BINARY_DIR}/${document}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/pourcentage.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${doc_folder})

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
# that no library names: a GL driver. The X server's core fonts only make the dialogs look like
# the desktop's (without them the dialog program draws its own box), so they are recommended.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pourcentage)
set(CPACK_PACKAGE_VENDOR "Pourcentage developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "percentage calculator with a French interface")
# Debian wants the long description in lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Type a percentage, then an amount: the amount increased by that percentage
is shown (12 then 80 gives 89.6). It runs on an emulated 80 x 25 text screen
drawn with OpenGL in an X11 window, or in a terminal with --terminal.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Pourcentage developers <maintainers@pourcentage.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
set(CPACK_STRIP_FILES ON)
include(CPack)
