# The vhost program, built into <build>/host/vhost (included from host/core, so that no build
# folder of its own takes that name), and its window as a library that tests drive too.
set(VHOST_DIR ${CMAKE_CURRENT_LIST_DIR})
# Clicks and keys made up for wx controls, and the log of a run that nobody watches: vhost's dialog scripts
# and the tests' dialog runner share them.
add_library(vhost_input STATIC ${VHOST_DIR}/WxUserInput.cpp ${VHOST_DIR}/WxUnattended.cpp)
target_include_directories(vhost_input PUBLIC ${VHOST_DIR})
target_link_libraries(vhost_input PUBLIC ${wxWidgets_LIBRARIES})
add_library(vhost_window STATIC ${VHOST_DIR}/VhostWindow.cpp ${VHOST_DIR}/VhostUserInterface.cpp
  ${VHOST_DIR}/VhostDialogScript.cpp ${VHOST_DIR}/VhostScript.cpp ${VHOST_DIR}/VhostPanelWindows.cpp
  ${VHOST_DIR}/VhostDocument.cpp)
target_include_directories(vhost_window PUBLIC ${VHOST_DIR} ${VHOST_DIR}/..)
target_link_libraries(vhost_window PUBLIC velosta_host velosta_platform vhost_input ${wxWidgets_LIBRARIES})
# The host's dialog manager: served from the dialog-manager library in the generations whose plug-ins take
# it from the host (the build picks the file), none otherwise.
if(VELOSTA_HOST_DM)
  add_library(vhost_dialogmanager STATIC ${VHOST_DIR}/VhostDialogManager.cpp ${VHOST_DIR}/VhostMacOS.cpp)
  target_link_libraries(vhost_dialogmanager PUBLIC velosta_host velosta_dm velosta_platform)
else()
  add_library(vhost_dialogmanager STATIC ${VHOST_DIR}/VhostDialogManagerNone.cpp)
  target_link_libraries(vhost_dialogmanager PUBLIC velosta_host)
endif()
target_include_directories(vhost_dialogmanager PUBLIC ${VHOST_DIR})
add_executable(vhost ${VHOST_DIR}/VhostMain.cpp)
# The toolkit that a plug-in starts in the process also makes the panels' floating windows.
target_link_libraries(vhost PRIVATE vhost_window vhost_dialogmanager)
set_target_properties(vhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/host)
