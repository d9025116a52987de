# One build takes a changed form in: a caption changed in a form (.ui) is in the compiled
# code that includes the form after a single build, and a build after it has nothing to do.
# Works on a copy of the sources, with the tests left out (they are not needed to build the
# forms), and builds only the objects of the code that includes each form, which is where a
# form changed too late would leave its old text:
#   cmake -DSOURCE=DIR -DTREE=DIR -DMAKE_PROGRAM=ninja -DC_COMPILER=cc -DCXX_COMPILER=c++
#         [-DLAUNCHER=ccache] -P one_build_form.cmake
# The copy and its tree are made afresh and removed afterwards.
include(${CMAKE_CURRENT_LIST_DIR}/copied_sources.cmake)
configure_copy()

# Each row: a form, a caption it holds, and the object of the code that includes it.
set(rows
  "app/pages/OtherPage.ui|ﾏｲﾌﾞﾛｸﾞ|app/pages/CMakeFiles/kestova_pages.dir/OtherPage.cpp.o"
  "app/windows/MainWindow.ui|集計開始|app/windows/CMakeFiles/kestova_windows.dir/MainWindow.cpp.o"
  "app/widgets/ColourEditor.ui|TAB幅|app/widgets/CMakeFiles/kestova_widgets.dir/ColourEditor.cpp.o")
set(number 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 form)
  list(GET fields 1 caption)
  list(GET fields 2 object)
  math(EXPR number "${number} + 1")
  set(marker "OneBuildTakesTheChangedForm${number}")

  run(${CMAKE_COMMAND} --build "${tree}" --target "${object}")
  change_caption("${form}" "${caption}" "${marker}")

  run(${CMAKE_COMMAND} --build "${tree}" --target "${object}")
  file(STRINGS "${tree}/${object}" found REGEX "${marker}")
  if(NOT found)
    fail("${form}: the caption changed to ${marker} is not in ${object} after one build")
  endif()
  run(${CMAKE_COMMAND} --build "${tree}" --target "${object}" -- -d explain)
  if(output MATCHES "is dirty|recompacting|Building")
    fail("${form}: a second build still had work after the form was taken in:\n${output}")
  endif()
  message(STATUS "${form}: one build took the changed caption into ${object}")
endforeach()
file(REMOVE_RECURSE "${TREE}")
