# The vhost program, built into <build>/host/vhost (included from host/core, so that no build
# folder of its own takes that name).
set(VHOST_DIR ${CMAKE_CURRENT_LIST_DIR})
add_executable(vhost ${VHOST_DIR}/VhostMain.cpp ${VHOST_DIR}/VhostScript.cpp ${VHOST_DIR}/VhostPanelWindows.cpp
  ${VHOST_DIR}/VhostDocument.cpp)
target_include_directories(vhost PRIVATE ${VHOST_DIR})
# The toolkit that a plug-in starts in the process also makes the panels' floating windows.
target_link_libraries(vhost PRIVATE velosta_host ${wxWidgets_LIBRARIES})
set_target_properties(vhost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/host)
