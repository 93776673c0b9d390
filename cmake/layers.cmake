# Layers of the build: each layer's headers are reached through a folder of its own in the build
# tree, holding a link to that layer's source folder alone. A target sees only the headers of
# itself and of the layers it links, so a file that includes a layer above or beside its own
# fails to compile, and one that calls into it fails to link.
function(layer_headers target folder scope)
    set(root ${PROJECT_BINARY_DIR}/layer_headers/${folder})
    if(NOT EXISTS ${root}/${folder})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# Invariant checks (platform/invariant_check.h) are on in the Debug build and in every
# sanitizer build; the builds that ship (Release, RelWithDebInfo) leave them out.
function(enable_invariant_checks)
    if(NOT POURCENTAGE_SANITIZE STREQUAL "")
        add_compile_definitions(POURCENTAGE_CHECK_INVARIANTS=1)
    else()
        add_compile_definitions($<$<CONFIG:Debug>:POURCENTAGE_CHECK_INVARIANTS=1>)
    endif()
endfunction()
