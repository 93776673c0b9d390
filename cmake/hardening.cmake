# Debian's hardening flags, as dpkg-buildflags gives them to every package Debian builds:
# fortified C library calls, the stack protector, position-independent code, and read-only
# relocations bound at start (relro, bindnow). The optimisation and debug-information flags it
# also gives are left to the build type; a sanitizer build takes none of it (the sanitizers
# replace the same library calls).
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(DPKG_BUILDFLAGS AND POURCENTAGE_SANITIZE STREQUAL "")
    function(debian_build_flags kind result)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(flags UNIX_COMMAND "${flags}")
        list(FILTER flags EXCLUDE REGEX "^-(O.*|g|ffile-prefix-map=.*)$")
        set(${result} ${flags} PARENT_SCOPE)
    endfunction()
    debian_build_flags(CPPFLAGS preprocessor_flags)
    debian_build_flags(CXXFLAGS compiler_flags)
    debian_build_flags(LDFLAGS linker_flags)
    # Fortified calls need the optimiser: a Debug build has none.
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:${preprocessor_flags}>" ${compiler_flags})
    add_link_options(${linker_flags})
endif()
