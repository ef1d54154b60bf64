# Configures a fresh build folder, builds only the program there, and checks
# that every file the program reads beside itself (as LISTER prints them) and
# the samples the README points to are in its program folder.
# -DSOURCE=<tree> -DFRESH=<folder> -DLISTER=<program> -DBUILD_TYPE=<type> -DSANITIZE=<ON|OFF>
file(REMOVE_RECURSE ${FRESH})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${FRESH} -G Ninja
                        -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DPYRAVUE_SANITIZE=${SANITIZE}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring ${FRESH} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${FRESH} -j 3 --target pyravue
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "building pyravue in ${FRESH} failed:\n${output}")
endif()
execute_process(COMMAND ${LISTER} OUTPUT_VARIABLE names RESULT_VARIABLE result)
string(STRIP "${names}" names)
if(NOT result EQUAL 0 OR names STREQUAL "")
    message(FATAL_ERROR "${LISTER} listed no files")
endif()
string(REPLACE "\n" ";" names "${names}")
set(missing "")
foreach(name ${names})
    if(NOT EXISTS ${FRESH}/bin/${name})
        list(APPEND missing ${name})
    endif()
endforeach()
file(GLOB samples ${FRESH}/bin/samples/*.jpg ${FRESH}/bin/samples/*.irv)
if(samples STREQUAL "")
    list(APPEND missing "samples/")
endif()
if(missing)
    message(FATAL_ERROR "building only pyravue leaves out: ${missing}")
endif()
file(REMOVE_RECURSE ${FRESH})
message(STATUS "all ${names} and the samples are built with pyravue")
