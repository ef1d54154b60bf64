# Checks in the build graph that building only the program also writes every
# file it reads beside itself (as LISTER prints them) and the samples the
# README points to: each is an output of a step the `pyravue` target needs;
# and that no step it needs runs again when nothing changed.
# -DNINJA=<ninja> -DBUILD=<build folder> -DLISTER=<program>
execute_process(COMMAND ${NINJA} -C ${BUILD} -t graph pyravue
                OUTPUT_VARIABLE graph RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "reading the build graph of pyravue failed: ${error}")
endif()
execute_process(COMMAND ${LISTER} OUTPUT_VARIABLE names RESULT_VARIABLE result)
string(STRIP "${names}" names)
if(NOT result EQUAL 0 OR names STREQUAL "")
    message(FATAL_ERROR "${LISTER} listed no files")
endif()
string(REPLACE "\n" ";" names "${names}")
set(missing "")
foreach(name ${names} samples/.stamp)
    string(FIND "${graph}" "\"bin/${name}\"" at)
    if(at EQUAL -1)
        list(APPEND missing ${name})
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "building only pyravue leaves out: ${missing}")
endif()
# A step without declared outputs runs on every build: none of the program's
# may be one, so that a build with nothing changed does nothing.
execute_process(COMMAND ${NINJA} -C ${BUILD} -t targets all
                OUTPUT_VARIABLE targets RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "listing the build's targets failed: ${error}")
endif()
string(REGEX MATCHALL "[^\n]*/CMakeFiles/[^/\n:]+: CUSTOM_COMMAND" always "${targets}")
set(rerun "")
foreach(line ${always})
    string(REGEX REPLACE ": CUSTOM_COMMAND$" "" output "${line}")
    string(FIND "${graph}" "[label=\"${output}\"]" at)
    if(NOT at EQUAL -1)
        list(APPEND rerun ${output})
    endif()
endforeach()
if(rerun)
    message(FATAL_ERROR "steps of pyravue that run on every build: ${rerun}")
endif()
message(STATUS "all of ${names} and the samples are built with pyravue")
