# Win32 programs built with the MinGW-w64 cross compiler (Debian: g++-mingw-w64-x86-64)
# and run under Wine: kestova_peer.exe, through which KESTOVA on Linux reaches Turbo
# HAMLOG and Dralo, and kestova_test_peer.exe, the tests' stand-in for them.
# KESTOVA looks for kestova_peer.exe beside its executable, so it is copied there. The
# helper's send is the one of the program on Windows (platform/CopyDataSendWin32.h).
if(NOT WIN32)
  find_program(KESTOVA_MINGW_CXX x86_64-w64-mingw32-g++)
endif()
set(KESTOVA_PEER_HELPER "")
set(KESTOVA_TEST_PEER "")
if(KESTOVA_MINGW_CXX)
  set(_mingw_flags -std=c++17 -O2 -s -static -Wall -Wextra)
  set(KESTOVA_PEER_HELPER ${CMAKE_CURRENT_BINARY_DIR}/kestova_peer.exe)
  set(KESTOVA_TEST_PEER ${CMAKE_CURRENT_BINARY_DIR}/kestova_test_peer.exe)
  add_custom_command(OUTPUT ${KESTOVA_PEER_HELPER}
    COMMAND ${KESTOVA_MINGW_CXX} ${_mingw_flags} -I${CMAKE_SOURCE_DIR}/platform -o ${KESTOVA_PEER_HELPER}
            ${CMAKE_CURRENT_SOURCE_DIR}/PeerHelper.cpp -lpsapi
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/PeerHelper.cpp ${CMAKE_SOURCE_DIR}/platform/CopyDataSendWin32.h
    COMMENT "Building kestova_peer.exe with MinGW-w64" VERBATIM)
  add_custom_command(OUTPUT ${KESTOVA_TEST_PEER}
    COMMAND ${KESTOVA_MINGW_CXX} ${_mingw_flags} -o ${KESTOVA_TEST_PEER}
            ${CMAKE_CURRENT_SOURCE_DIR}/TestPeer.cpp
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/TestPeer.cpp
    COMMENT "Building kestova_test_peer.exe with MinGW-w64" VERBATIM)
  add_custom_target(kestova_peer_helper ALL
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KESTOVA_PEER_HELPER} $<TARGET_FILE_DIR:kestova>
    DEPENDS ${KESTOVA_PEER_HELPER} VERBATIM)
  add_custom_target(kestova_test_peer ALL DEPENDS ${KESTOVA_TEST_PEER})
elseif(NOT WIN32)
  message(WARNING "x86_64-w64-mingw32-g++ not found: without kestova_peer.exe KESTOVA cannot reach "
                  "Turbo HAMLOG or Dralo under Wine (install g++-mingw-w64-x86-64)")
endif()
set(KESTOVA_PEER_HELPER ${KESTOVA_PEER_HELPER} PARENT_SCOPE)
set(KESTOVA_TEST_PEER ${KESTOVA_TEST_PEER} PARENT_SCOPE)
