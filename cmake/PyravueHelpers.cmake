# Shared build helpers.
include(GoogleTest)

set(PYRAVUE_SOURCE_INCLUDE ${PROJECT_SOURCE_DIR}/include)
# use_sigaltstack=0: the LLVM inside PoCL installs its own alternate signal
# stack on every thread that loads the OpenCL runtime, and ASan then fails to
# unmap its own one when such a thread exits.
# allocator_release_to_os_interval_ms=-1: ASan's allocator otherwise hands
# freed pages back to the kernel from inside a delete, a system call that a
# busy machine stretches past the GUI-thread watchdog's limit.
# intercept_tls_get_addr=0: the leak checker's record of dynamically loaded
# modules' thread storage goes wrong with this C library (a bogus range that
# crashes its scan at exit, seen once Qt Gui loads its image plugins).
set(PYRAVUE_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:use_sigaltstack=0:allocator_release_to_os_interval_ms=-1:intercept_tls_get_addr=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:print_suppressions=0")
# A ThreadSanitizer build stops a test at its first report.
set(PYRAVUE_TSAN_OPTIONS
    "halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan.supp")
if(PYRAVUE_TSAN)
    set(PYRAVUE_SANITIZER_ENV "TSAN_OPTIONS=${PYRAVUE_TSAN_OPTIONS}")
endif()

# pyravue_test_compile_options(<target>)
# The long functions that test macros expand to cost g++ most of a test
# file's compile time: optimising them, tracking where their variables live
# and, under the sanitizers, poisoning each temporary's stack slot after its
# scope. Test programs go without variable-location tracking, and the files
# in tests/ folders are optimised only as far as debugging allows (-Og) and
# keep their temporaries' slots. Stack traces and line numbers stay, and the
# code under test keeps its optimisation and every check.
function(pyravue_test_compile_options target)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    target_compile_options(${target} PRIVATE -fno-var-tracking-assignments)
    set(options -Og)
    if(PYRAVUE_SANITIZE)
        list(APPEND options -fno-sanitize-address-use-after-scope)
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        get_filename_component(path ${source} ABSOLUTE)
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
        if(path MATCHES "/tests/")
            set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS ${options})
        endif()
    endforeach()
endfunction()

# pyravue_test_launcher(<target>)
# Under AddressSanitizer a test program runs through a script that runs it
# once more when its tests passed but the leak checker itself crashed at exit
# (see the script); ctest and the test discovery both launch it that way.
function(pyravue_test_launcher target)
    if(PYRAVUE_SANITIZE)
        set_target_properties(${target} PROPERTIES
            CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/rerun_after_leak_scan_crash.sh)
    endif()
endfunction()

# pyravue_sanitizer_defaults(<target> <environment>)
# Under the sanitizers the options of <environment> (a list like
# PYRAVUE_SANITIZER_ENV) become the test program's built-in defaults, so that
# it checks alike when run by hand or by ctest: without the leak
# suppressions, a run in which PoCL compiles its kernels (a fresh kernel
# cache, as after the kernels change) reports PoCL's lasting state as leaks.
function(pyravue_sanitizer_defaults target environment)
    if(NOT PYRAVUE_SANITIZE AND NOT PYRAVUE_TSAN)
        return()
    endif()
    set(definitions PYRAVUE_ASAN_OPTIONS="" PYRAVUE_UBSAN_OPTIONS="" PYRAVUE_LSAN_OPTIONS="" PYRAVUE_TSAN_OPTIONS="")
    foreach(entry ${environment})
        if(entry MATCHES "^(ASAN|UBSAN|LSAN|TSAN)_OPTIONS=(.*)$")
            set(sanitizer ${CMAKE_MATCH_1})
            set(options "${CMAKE_MATCH_2}")
            list(FILTER definitions EXCLUDE REGEX "^PYRAVUE_${sanitizer}_OPTIONS=")
            list(APPEND definitions "PYRAVUE_${sanitizer}_OPTIONS=\"${options}\"")
        endif()
    endforeach()
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport/sanitizer_defaults.cpp)
    target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()

# pyravue_add_gtest(<name> SOURCES ... LIBS ...)
# A GoogleTest executable whose cases each become a ctest test.
function(pyravue_add_gtest name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    pyravue_test_compile_options(${name})
    pyravue_test_launcher(${name})
    pyravue_sanitizer_defaults(${name} "${PYRAVUE_SANITIZER_ENV}")
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testsupport)
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${PYRAVUE_BIN_DIR}
        DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "${PYRAVUE_SANITIZER_ENV}" TIMEOUT 300)
    # The discovered tests receive only the first entry of a list-valued
    # property, so the whole sanitizer environment is set again once ctest has
    # read the discovered test names.
    set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(WRITE ${environment_file}
        "foreach(test IN LISTS ${name}_TESTS)\n"
        "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${PYRAVUE_SANITIZER_ENV}\")\n"
        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# Adds every direct subfolder of <dir> that has a CMakeLists.txt, in name order,
# so that a new library, tool, fuzz or bench folder needs no edit here.
function(pyravue_add_subdirectories dir)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(EXISTS ${dir}/${child}/CMakeLists.txt)
            add_subdirectory(${dir}/${child})
        endif()
    endforeach()
endfunction()

# Every shared library of the project, and the header that declares its
# exports: include/<name>.h for the libraries, platform/<name>/include/<name>.h
# for the stand-in layers.
set(PYRAVUE_SHARED_LIBRARIES camlink framekit markpen palettor sockmesh streamnet tempcore thermframe
    basekit clipenc heatreel logline office panmount picfold reelplay sensekern wirereel)
function(pyravue_export_header name out)
    if(EXISTS ${PYRAVUE_SOURCE_INCLUDE}/${name}.h)
        set(${out} ${PYRAVUE_SOURCE_INCLUDE}/${name}.h PARENT_SCOPE)
    else()
        set(${out} ${PROJECT_SOURCE_DIR}/platform/${name}/include/${name}.h PARENT_SCOPE)
    endif()
endfunction()

# pyravue_export_declared(<target>)
# The shared library exports exactly the functions its header marks VY_API
# or VY_API_CXX, under their plain or their C++ names: a linker version
# script made from the header keeps every other symbol local. Hidden
# visibility alone leaves the standard library's template instantiations
# (weak, default visibility in its headers) and their typeinfo and vtables
# exported from every library that uses them.
function(pyravue_export_declared target)
    pyravue_export_header(${target} header)
    file(STRINGS ${header} lines REGEX "^VY_API(_CXX)?[ \t]")
    set(names "")
    foreach(line IN LISTS lines)
        if(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ ]*\\(")
            string(LENGTH "${CMAKE_MATCH_1}" length)
            # A free function's C++ name is _Z, the length of its name, the
            # name, then its parameters.
            list(APPEND names "${CMAKE_MATCH_1}" "_Z${length}${CMAKE_MATCH_1}*")
        endif()
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "${header} declares no exports")
    endif()
    list(REMOVE_DUPLICATES names)
    list(JOIN names ";\n        " body)
    set(script ${CMAKE_BINARY_DIR}/exports/${target}.map)
    file(WRITE ${script}.new "{\n    global:\n        ${body};\n    local:\n        *;\n};\n")
    file(COPY_FILE ${script}.new ${script} ONLY_IF_DIFFERENT)
    file(REMOVE ${script}.new)
    target_link_options(${target} PRIVATE -Wl,--version-script=${script})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()
