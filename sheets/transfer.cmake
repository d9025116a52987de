# Sending a sheet line to Turbo HAMLOG, the clipboard and Dralo; web and map look-ups.
list(APPEND SHEETS_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/SheetTransfer.h ${CMAKE_CURRENT_SOURCE_DIR}/SheetTransfer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/HamlogMessages.h ${CMAKE_CURRENT_SOURCE_DIR}/HamlogMessages.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TransferTargets.h ${CMAKE_CURRENT_SOURCE_DIR}/TransferTargets.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/SheetLookup.h ${CMAKE_CURRENT_SOURCE_DIR}/SheetLookup.cpp
)
