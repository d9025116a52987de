# A change compiles what it changes and no more: a line added to a source of an app room
# compiles that source alone, and a caption changed in a form compiles exactly the sources
# of its room that include the form's header; a build after either has nothing to compile.
# Works on a copy of the sources (copied_sources.cmake) and counts the objects a build of
# the rooms compiles, as Ninja reports them:
#   cmake -DSOURCE=DIR -DTREE=DIR -DMAKE_PROGRAM=ninja -DC_COMPILER=cc -DCXX_COMPILER=c++
#         [-DLAUNCHER=ccache] -P one_build_compiles.cmake
# The copy and its tree are made afresh and removed afterwards.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/copied_sources.cmake)

# A tree that was built while the forms' headers came out of the autogen step holds them
# there, first on the include path; the configure must take them away, or the planted one
# stops the build.
set(stale "${tree}/app/pages/kestova_pages_autogen/include/ui_OtherPage.h")
file(WRITE "${stale}" "#error a form's header left in the autogen folder hides the one made from the form\n")
configure_copy()
if(EXISTS "${stale}")
  fail("The configure left ${stale} on the pages' include path")
endif()

# The objects one build of the rooms compiled, relative to the tree.
function(build_counting result)
  run(${CMAKE_COMMAND} --build "${tree}" --target kestova_windows)
  string(REGEX MATCHALL "Building C(XX)? object [^\r\n]+" lines "${output}")
  list(TRANSFORM lines REPLACE "^Building C(XX)? object " "")
  list(SORT lines)
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

build_counting(compiled)
build_counting(compiled)
if(compiled)
  fail("A build right after a full one compiled:\n${compiled}")
endif()

# Each row: a file of a room, the library of its room, and the caption changed in it (a
# form) or nothing (a source, which gets a comment line at its end).
set(rows
  "app/pages/OtherPage.cpp|kestova_pages|"
  "app/pages/OtherPage.ui|kestova_pages|ﾏｲﾌﾞﾛｸﾞ"
  "app/pages/TallyListDaily.ui|kestova_pages|運用地別日計"
  "app/widgets/ColourEditor.cpp|kestova_widgets|"
  "app/widgets/ColourEditor.ui|kestova_widgets|TAB幅"
  "app/windows/MainWindow.ui|kestova_windows|集計開始")
set(number 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 file)
  list(GET fields 1 library)
  list(GET fields 2 caption)
  math(EXPR number "${number} + 1")
  cmake_path(GET file PARENT_PATH folder)
  cmake_path(GET file FILENAME name)
  cmake_path(GET file STEM stem)
  set(objects "${folder}/CMakeFiles/${library}.dir")

  set(expected "")
  if(caption STREQUAL "")
    file(APPEND "${copy}/${file}" "// One line more (${number}).\n")
    set(expected "${objects}/${name}.o")
  else()
    change_caption("${file}" "${caption}" "OneBuildCompiles${number}")
    # The sources of the room that include the form's header, read from the sources
    # themselves rather than from what the build knows of them.
    file(GLOB sources RELATIVE "${copy}/${folder}" "${copy}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
      file(STRINGS "${copy}/${folder}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"ui_${stem}\\.h\"")
      if(includes)
        list(APPEND expected "${objects}/${source}.o")
      endif()
    endforeach()
    if(NOT expected)
      fail("No source of ${folder} includes ui_${stem}.h: choose another form for this check")
    endif()
  endif()
  list(SORT expected)

  build_counting(compiled)
  if(NOT compiled STREQUAL expected)
    string(REPLACE ";" "\n  " compiled "${compiled}")
    string(REPLACE ";" "\n  " expected "${expected}")
    fail("${file}: one build after the change compiled\n  ${compiled}\nnot\n  ${expected}")
  endif()
  build_counting(compiled)
  if(compiled)
    fail("${file}: a second build after the change still compiled:\n${compiled}")
  endif()
  list(LENGTH expected count)
  message(STATUS "${file}: the change compiled ${count} source(s), the ones it reaches")
endforeach()
file(REMOVE_RECURSE "${TREE}")
