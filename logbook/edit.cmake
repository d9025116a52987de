# Editing of QSO data and output from the store: replace.
list(APPEND LOGBOOK_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/QsoReplace.cpp ${CMAKE_CURRENT_SOURCE_DIR}/QsoReplace.h
)
