# Editing of QSO data and output from the store: replace, Remarks search, SPC file.
list(APPEND LOGBOOK_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/QsoReplace.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QsoReplace.h
  ${CMAKE_CURRENT_SOURCE_DIR}/RemarksSearch.cpp ${CMAKE_CURRENT_SOURCE_DIR}/RemarksSearch.h
  ${CMAKE_CURRENT_SOURCE_DIR}/SpcFile.cpp ${CMAKE_CURRENT_SOURCE_DIR}/SpcFile.h
)
