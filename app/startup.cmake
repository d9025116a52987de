# Start-up load sequence and start-up cache. BootCache.cpp holds no window code; the
# cache tests compile it directly.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/BootCache.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BootCache.h
  ${CMAKE_CURRENT_SOURCE_DIR}/StartupLoad.cpp
)
