# The tests, the benchmarks and the developer tools (BUILD_TESTING): what the test command
# builds and a build that is only run or installed leaves out.
enable_testing()
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
include(GoogleTest)

# Shared test helpers, one library per layer they serve: the message box recorder needs the
# platform layer alone, the page and string read-back the runtime. Test files include them,
# and each other's fixtures, as tests/...
add_library(test_headers INTERFACE)
layer_headers(test_headers tests INTERFACE)
add_library(platform_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/message_box_recorder.cpp)
target_link_libraries(platform_test_support PUBLIC platform test_headers)
add_library(runtime_test_support STATIC ${PROJECT_SOURCE_DIR}/tests/support/page_text.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/runtime_reset.cpp)
target_link_libraries(runtime_test_support PUBLIC runtime platform_test_support)

# The layer each test program tests, with the helpers it uses (tests/core -> core_tests, ...).
set(tested_layer_platform platform_test_support)
set(tested_layer_debugger debugger runtime_test_support)
set(tested_layer_display runtime_test_support GLUT::GLUT) # FreeGLUT's key numbers
set(tested_layer_terminal runtime_test_support PkgConfig::NCURSESW) # a real ncurses screen
set(tested_layer_default runtime_test_support)

# One test program per folder of tests/ (tests/core -> core_tests, ...).
# A file named *_threads_test.cpp also goes into the ThreadSanitizer run (label "threads").
file(GLOB test_folders LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/tests/*)
foreach(folder ${test_folders})
    get_filename_component(name ${folder} NAME)
    if(NOT IS_DIRECTORY ${folder} OR name STREQUAL "support" OR name STREQUAL "e2e")
        continue()
    endif()
    file(GLOB test_sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
    if(NOT test_sources)
        continue()
    endif()
    add_executable(${name}_tests ${test_sources})
    if(DEFINED tested_layer_${name})
        set(tested_layer ${tested_layer_${name}})
    else()
        set(tested_layer ${tested_layer_default})
    endif()
    target_link_libraries(${name}_tests PRIVATE ${tested_layer} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name}_tests PRIVATE
        TEST_SUPPORT_DIR="${PROJECT_SOURCE_DIR}/tests/support")
    # tests/platform drives real X11 windows (dialogs answered with real key presses): it runs
    # on the plain build only, where the sanitizers' own processes do not get in the way.
    set(labels unit)
    if(name STREQUAL "platform")
        set(labels x11)
    endif()
    gtest_discover_tests(${name}_tests
        TEST_PREFIX "${name}."
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${labels}")
    file(GLOB threaded_sources CONFIGURE_DEPENDS ${folder}/*_threads_test.cpp)
    if(threaded_sources)
        gtest_discover_tests(${name}_tests
            TEST_PREFIX "${name}.threads."
            TEST_FILTER "*Threads*"
            DISCOVERY_TIMEOUT 60
            PROPERTIES LABELS threads)
    endif()
endforeach()

# The tests' Python packages come from Debian (scripts/setup.sh), so every Python test runs on
# Debian's own interpreter even where another python3 comes first on the PATH.
find_program(Python3_EXECUTABLE NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The set-up script's run set and test set, against stand-ins for apt-get and npm.
add_test(NAME setup.sets COMMAND ${Python3_EXECUTABLE}
         ${PROJECT_SOURCE_DIR}/tests/setup/setup_sets_test.py)
set_tests_properties(setup.sets PROPERTIES LABELS scripts TIMEOUT 120)

# End-to-end tests: scripts that drive the real programs under Xvfb.
if(EXISTS ${PROJECT_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
    add_subdirectory(tests/e2e)
endif()

# Benchmarks: one program per bench/*_bench.cpp; they are run by hand, never by the tests.
if(benchmark_FOUND)
    file(GLOB bench_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
    foreach(source ${bench_sources})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        set(layer runtime)
        if(name MATCHES "^debugger_")
            set(layer debugger)
        endif()
        target_link_libraries(${name} PRIVATE ${layer} test_headers
            benchmark::benchmark benchmark::benchmark_main)
        layer_headers(${name} bench PRIVATE)
    endforeach()
endif()

# The start-up benchmark's memory baseline (bench/startup.py): a bare FreeGLUT window.
add_executable(minimal_gl_window ${PROJECT_SOURCE_DIR}/bench/minimal_gl_window.cpp)
target_link_libraries(minimal_gl_window PRIVATE GLUT::GLUT OpenGL::GL)

# Developer tools written in C++: one program per tools/*.cpp, besides those the build runs.
file(GLOB tool_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*.cpp)
foreach(source ${tool_sources})
    get_filename_component(name ${source} NAME_WE)
    if(TARGET ${name})
        continue()
    endif()
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE runtime test_headers)
    target_compile_definitions(${name} PRIVATE POURCENTAGE_VERSION="${PROJECT_VERSION}")
endforeach()
