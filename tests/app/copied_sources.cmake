# For the build checks that change sources (one_build_form.cmake, one_build_compiles.cmake):
# a copy of the sources without the tests (they are not needed to build the app rooms) and
# a Ninja tree over it, both below TREE, made afresh; fail() removes them before it stops.
# Takes SOURCE, TREE, MAKE_PROGRAM, C_COMPILER, CXX_COMPILER and LAUNCHER (may be empty);
# sets copy and tree.
function(fail text)
  file(REMOVE_RECURSE "${TREE}")
  message(FATAL_ERROR "${text}")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    fail("${command}\nended with ${status}:\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# The caption CAPTION of the form FORM (a path in the copy) changed to MARKER, as a user
# changes a title; the check stops when the form has no such caption any more.
function(change_caption form caption marker)
  file(READ "${copy}/${form}" text)
  string(FIND "${text}" ">${caption}<" at)
  if(at LESS 0)
    fail("${form} has no caption ${caption} any more: choose another one for this check")
  endif()
  string(REPLACE ">${caption}<" ">${marker}<" text "${text}")
  file(WRITE "${copy}/${form}" "${text}")
endfunction()

# The copy, and the tree's folder; the tree is configured by configure_copy().
set(copy "${TREE}/source")
set(tree "${TREE}/build")
file(REMOVE_RECURSE "${TREE}")
file(MAKE_DIRECTORY "${copy}")
file(COPY "${SOURCE}/CMakeLists.txt" DESTINATION "${copy}")
foreach(folder platform settings progress logbook tally bootcache sheets awards web app tools bench resources)
  file(COPY "${SOURCE}/${folder}" DESTINATION "${copy}")
endforeach()

function(configure_copy)
  set(launcher "")
  if(LAUNCHER)
    set(launcher -DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER} -DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER})
  endif()
  run(${CMAKE_COMMAND} -S "${copy}" -B "${tree}" -G Ninja -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=RelWithDebInfo
    -DKESTOVA_BUILD_TESTS=OFF ${launcher})
endfunction()
