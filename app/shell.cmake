# shell sources: entry routine's windows, settings, progress, messages, lists, style
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/Unit1.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Unit1.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Unit2.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Unit2.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Unit3.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Unit3.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Unit5.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Unit5.h
  ${CMAKE_CURRENT_SOURCE_DIR}/McsvRow.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Settings.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Settings.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Progress.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Progress.h
  ${CMAKE_CURRENT_SOURCE_DIR}/MessageDlg.cpp ${CMAKE_CURRENT_SOURCE_DIR}/MessageDlg.h
  ${CMAKE_CURRENT_SOURCE_DIR}/SingleInstance.cpp ${CMAKE_CURRENT_SOURCE_DIR}/SingleInstance.h
  ${CMAKE_CURRENT_SOURCE_DIR}/ListColumns.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ListColumns.h
  ${CMAKE_CURRENT_SOURCE_DIR}/EditMenu.cpp ${CMAKE_CURRENT_SOURCE_DIR}/EditMenu.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Style.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Style.h
  ${CMAKE_CURRENT_SOURCE_DIR}/MainFrame.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageTallyByPlace.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageDailyTally.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageQsoData.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageSettings.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageExtract.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageOther.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageFiles.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageMcsvSource.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageDbMonitor.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageJCluster.ui
  ${CMAKE_CURRENT_SOURCE_DIR}/PageColourBrowse.ui
  ${CMAKE_SOURCE_DIR}/resources/kestova_style.qrc
)
# The page forms live here; sources in other folders that include "ui_Page*.h" find them.
list(APPEND CMAKE_AUTOUIC_SEARCH_PATHS ${CMAKE_CURRENT_SOURCE_DIR})
