# Fails when a source file includes a header of a folder above its own, in the order of
# Layers.cmake.
#   cmake -DSOURCE_DIR=<repository> -P scripts/CheckLayers.cmake
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)
set(order ${KV_LAYERS})
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR is not set")
endif()

set(violations "")
set(checked 0)
foreach(folder IN LISTS order)
  list(FIND order ${folder} own)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  foreach(file IN LISTS files)
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
      list(FIND order ${target} below)
      if(below GREATER_EQUAL 0 AND below LESS own)
        string(STRIP "${line}" line)
        list(APPEND violations "${file}: ${line} (${folder}/ is below ${target}/)")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes pointing up the folder order:\n  ${text}")
endif()
message(STATUS "CheckLayers: ${checked} files, every include points down")
