# The plug-in's libraries form layers that depend in one direction only:
#   platform <- frame <- {layout, dialogmanager, store} <- plot <- {dialogs, tools, ripoutput} <- entry <- bundle
# velosta_layer_link(<target> <lower targets...>) links a library to libraries of lower layers and refuses
# (at configure time) an edge that goes sideways or upward. Include folders come with the links, so a header
# of a higher or sibling layer is not found; the layer_check test also refuses relative includes across.
set(VELOSTA_LAYER_RANK_velosta_platform 0)
set(VELOSTA_LAYER_RANK_velosta_frame 1)
set(VELOSTA_LAYER_RANK_velosta_layout 2)
set(VELOSTA_LAYER_RANK_velosta_dm 2)
set(VELOSTA_LAYER_RANK_velosta_store 2)
set(VELOSTA_LAYER_RANK_velosta_plot 3)
set(VELOSTA_LAYER_RANK_velosta_dialogs 4)
set(VELOSTA_LAYER_RANK_velosta_tools 4)
set(VELOSTA_LAYER_RANK_velosta_ripoutput 4)
set(VELOSTA_LAYER_RANK_velosta_host32 4)
set(VELOSTA_LAYER_RANK_velosta_entry 5)

# The dialog-manager layer that the plug-in links: its own over wx, or none where the host serves the suites.
if(VELOSTA_HOST_DM)
  set(VELOSTA_PLUGIN_DM "")
else()
  set(VELOSTA_PLUGIN_DM velosta_dm)
endif()

function(velosta_layer_link target)
  set(rank ${VELOSTA_LAYER_RANK_${target}})
  if(rank STREQUAL "")
    message(FATAL_ERROR "velosta_layer_link: ${target} is not a layer of the plug-in")
  endif()
  foreach(dep ${ARGN})
    set(depRank ${VELOSTA_LAYER_RANK_${dep}})
    if(depRank STREQUAL "")
      message(FATAL_ERROR "velosta_layer_link: ${target} links ${dep}, which is not a layer of the plug-in")
    endif()
    if(NOT depRank LESS rank)
      message(FATAL_ERROR "velosta_layer_link: ${target} (layer ${rank}) may not link ${dep} (layer ${depRank}):"
                          " a lower layer reaches a higher one through data in g or a hook struct")
    endif()
    target_link_libraries(${target} PUBLIC ${dep})
  endforeach()
endfunction()
