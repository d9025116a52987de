# Start-up load sequence. The start-up cache itself is the library kestova_bootcache
# (bootcache/); link_libraries hands it to the targets this folder makes after here.
list(APPEND APP_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/StartupLoad.cpp
)
link_libraries(kestova_bootcache)
