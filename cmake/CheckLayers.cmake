# Refuses includes that go against the layers: cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
# Every quoted include of a file under source/ is found (beside the file, then in each layer's folder) and
# the layer that holds it must be the file's own or a lower one; sibling layers do not include each other.
# Links go only where they are used: a layer's velosta_layer_link(...) in its CMakeLists.txt may name only
# the layers whose headers its files include (the plug-in's own dialog manager, ${VELOSTA_PLUGIN_DM}, counts
# as velosta_dm).
set(layers
  "platform:platform:0"
  "frame:source/frame:1"
  "layout:source/frame/layout:2"
  "dialogmanager:source/dialogmanager:2"
  "store:source/plot/store:2"
  "plot:source/plot:3"
  "dialogs:source/dialogs:4"
  "tools:source/tools:4"
  "ripoutput:source/ripoutput:4"
  "host32:source/host32:4"
  "entry:source/entry:5")

# The layer of a file: the one whose folder is the longest prefix of its path.
function(layer_of path outName outRank)
  set(best "")
  set(bestLength 0)
  set(bestRank "")
  foreach(row ${layers})
    string(REPLACE ":" ";" parts "${row}")
    list(GET parts 0 name)
    list(GET parts 1 folder)
    list(GET parts 2 rank)
    string(LENGTH "${folder}" length)
    string(FIND "${path}" "${folder}/" at)
    if(at EQUAL 0 AND length GREATER bestLength)
      set(best ${name})
      set(bestLength ${length})
      set(bestRank ${rank})
    endif()
  endforeach()
  set(${outName} "${best}" PARENT_SCOPE)
  set(${outRank} "${bestRank}" PARENT_SCOPE)
endfunction()

set(folders "")
foreach(row ${layers})
  string(REPLACE ":" ";" parts "${row}")
  list(GET parts 1 folder)
  list(APPEND folders ${folder})
endforeach()

# A glob reads "[", "]", "*" and "?" in the folder's name too: each becomes a class of its own.
string(REGEX REPLACE "([][*?])" "[\\1]" tree "${SOURCE_DIR}")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${tree}/source/*.cpp ${tree}/source/*.h ${tree}/platform/*.cpp
     ${tree}/platform/*.h)
if(NOT files)
  message(FATAL_ERROR "CheckLayers: no source file found under ${SOURCE_DIR}")
endif()
set(failures 0)
foreach(file ${files})
  layer_of(${file} fileLayer fileRank)
  if(fileLayer STREQUAL "")
    continue()
  endif()
  get_filename_component(fileDir ${file} DIRECTORY)
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    set(found "")
    if(EXISTS ${SOURCE_DIR}/${fileDir}/${included})
      file(RELATIVE_PATH found ${SOURCE_DIR} ${SOURCE_DIR}/${fileDir}/${included})
    else()
      foreach(folder ${folders})
        if(found STREQUAL "" AND EXISTS ${SOURCE_DIR}/${folder}/${included})
          set(found ${folder}/${included})
        endif()
      endforeach()
    endif()
    if(found STREQUAL "")
      continue()   # the interface (sdk/) or a library header
    endif()
    get_filename_component(found ${SOURCE_DIR}/${found} ABSOLUTE)
    file(RELATIVE_PATH found ${SOURCE_DIR} ${found})
    layer_of(${found} headerLayer headerRank)
    if(headerLayer STREQUAL "" OR headerLayer STREQUAL fileLayer)
      continue()
    endif()
    list(APPEND uses_${fileLayer} ${headerLayer})
    if(NOT headerRank LESS fileRank)
      message(SEND_ERROR "${file} (${fileLayer}) includes ${found} (${headerLayer}): "
                         "a lower layer reaches a higher one only through data in g or a hook struct")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

# The layer of a library target, by the name its CMakeLists.txt links it with.
set(targets "velosta_platform:platform" "velosta_frame:frame" "velosta_layout:layout" "velosta_dm:dialogmanager"
            "velosta_store:store" "velosta_plot:plot" "velosta_dialogs:dialogs" "velosta_tools:tools"
            "velosta_ripoutput:ripoutput" "velosta_host32:host32" "velosta_entry:entry")
function(layer_of_target target outName)
  set(name "")
  foreach(row ${targets})
    string(REPLACE ":" ";" parts "${row}")
    list(GET parts 0 t)
    if(t STREQUAL target)
      list(GET parts 1 name)
    endif()
  endforeach()
  set(${outName} "${name}" PARENT_SCOPE)
endfunction()

set(unusedLinks 0)
file(GLOB_RECURSE lists RELATIVE ${SOURCE_DIR} ${tree}/source/CMakeLists.txt ${tree}/source/*/CMakeLists.txt)
foreach(list ${lists})
  file(READ ${SOURCE_DIR}/${list} text)
  string(REGEX MATCHALL "velosta_layer_link\\([^)]*\\)" calls "${text}")
  foreach(call ${calls})
    string(REGEX REPLACE "^velosta_layer_link\\(([^)]*)\\)$" "\\1" words "${call}")
    string(REPLACE "\${VELOSTA_PLUGIN_DM}" "velosta_dm" words "${words}")
    string(REGEX REPLACE "[ \t\r\n]+" ";" words "${words}")
    list(REMOVE_ITEM words "")
    list(POP_FRONT words target)
    layer_of_target(${target} targetLayer)
    foreach(dep ${words})
      layer_of_target(${dep} depLayer)
      if(targetLayer STREQUAL "" OR depLayer STREQUAL "")
        continue()
      endif()
      list(FIND uses_${targetLayer} ${depLayer} at)
      if(at LESS 0)
        message(SEND_ERROR "${list}: ${target} links ${dep}, but no file of ${targetLayer} includes a header of "
                           "${depLayer}: declare a link only where it is used")
        math(EXPR unusedLinks "${unusedLinks} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) against the layers")
endif()
if(unusedLinks GREATER 0)
  message(FATAL_ERROR "${unusedLinks} declared link(s) that no include uses")
endif()
message(STATUS "layers: every include goes to the same or a lower layer, and every declared link is used")
