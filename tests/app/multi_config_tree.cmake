# A build tree of several configurations (Ninja Multi-Config) over the source tree: it
# configures and generates, every configuration has its own file of what the build gives
# the rooms of app/, and the room check builds and passes in the first configuration there.
#   cmake -DSOURCE=DIR -DTREE=DIR -DMAKE_PROGRAM=ninja -DC_COMPILER=cc -DCXX_COMPILER=c++
#         [-DLAUNCHER=ccache] -P multi_config_tree.cmake
# The tree is made afresh and removed afterwards.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${TREE}")
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command}\nended with ${status}:\n${output}")
  endif()
endfunction()

file(REMOVE_RECURSE "${TREE}")
set(launcher "")
if(LAUNCHER)
  set(launcher -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
endif()
run(${CMAKE_COMMAND} -S "${SOURCE}" -B "${TREE}" -G "Ninja Multi-Config" -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
  -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DKESTOVA_BUILD_TESTS=ON
  -DKESTOVA_WINDOW_TESTS=ON ${launcher})
load_cache("${TREE}" READ_WITH_PREFIX tree_ CMAKE_CONFIGURATION_TYPES)
set(types ${tree_CMAKE_CONFIGURATION_TYPES})
list(LENGTH types count)
if(count LESS 2)
  file(REMOVE_RECURSE "${TREE}")
  message(FATAL_ERROR "The tree has the configurations '${types}', not several")
endif()
foreach(config IN LISTS types)
  set(rooms "${TREE}/tests/app/rooms-${config}.txt")
  if(NOT EXISTS "${rooms}" OR IS_DIRECTORY "${rooms}")
    file(REMOVE_RECURSE "${TREE}")
    message(FATAL_ERROR "The configuration ${config} has no ${rooms}")
  endif()
endforeach()
list(GET types 0 config)
run(${CMAKE_COMMAND} --build "${TREE}" --config ${config} --target app_rooms_tests)
run("${TREE}/tests/app/${config}/app_rooms_tests")
message(STATUS "${types}: configured and generated; the room check passes in ${config}")
file(REMOVE_RECURSE "${TREE}")
