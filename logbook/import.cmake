# Turbo HAMLOG dBase import: field decoding, the dBase reader and the table import.
list(APPEND LOGBOOK_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/HamlogFields.cpp ${CMAKE_CURRENT_SOURCE_DIR}/HamlogFields.h
  ${CMAKE_CURRENT_SOURCE_DIR}/DbfReader.cpp ${CMAKE_CURRENT_SOURCE_DIR}/DbfReader.h
  ${CMAKE_CURRENT_SOURCE_DIR}/HamlogImport.cpp ${CMAKE_CURRENT_SOURCE_DIR}/HamlogImport.h
)
