# Copy step, extraction query, SQLite query run, memory-table look-ups.
list(APPEND LOGBOOK_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/HamlogCopy.cpp ${CMAKE_CURRENT_SOURCE_DIR}/HamlogCopy.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Extraction.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Extraction.h
  ${CMAKE_CURRENT_SOURCE_DIR}/LogQuery.cpp ${CMAKE_CURRENT_SOURCE_DIR}/LogQuery.h
  ${CMAKE_CURRENT_SOURCE_DIR}/TableLookup.cpp ${CMAKE_CURRENT_SOURCE_DIR}/TableLookup.h
)
