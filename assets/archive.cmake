# kv_archive: builds bin/qev_Kormelandistavur.dat from the material sources, the committed
# sounds and the pictures drawn by kv_pictures. The staging folder is laid anew on every
# pack, so an entry removed from the sources leaves the archive as well.

set(KV_MATERIAL_DIR ${CMAKE_CURRENT_SOURCE_DIR}/material CACHE PATH
    "Folder of the UTF-8 material sources packed into the archive")
set(kv_archive_file ${KV_BIN_DIR}/qev_Kormelandistavur.dat)
set(kv_stage ${CMAKE_BINARY_DIR}/archive-stage)
set(kv_pictures_dir ${CMAKE_BINARY_DIR}/archive-pictures)
set(kv_material_names qev_Kormelandistavur_zdania.txt qev_Kormelandistavur_poziomy.txt)

# Globbed only so that a material or sound file that appears or goes away re-runs CMake.
file(GLOB kv_material_present CONFIGURE_DEPENDS ${KV_MATERIAL_DIR}/*.txt)
file(GLOB kv_sound_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sounds/*.wav)

set(kv_stage_commands)
set(kv_material_depends)
foreach(name ${kv_material_names})
  set(source ${KV_MATERIAL_DIR}/${name})
  if(EXISTS ${source})
    list(APPEND kv_material_depends ${source})
  else()
    # The encoder names the missing file when the archive is built.
    message(WARNING "Material file ${name} is missing from ${KV_MATERIAL_DIR}; the archive will not build.")
  endif()
  list(APPEND kv_stage_commands COMMAND kv_material_encode ${source} ${kv_stage}/${name})
endforeach()
if(NOT kv_sound_files)
  message(WARNING "No sounds in ${CMAKE_CURRENT_SOURCE_DIR}/sounds; regenerate them with tools/sounds/make-sounds.sh.")
else()
  list(APPEND kv_stage_commands COMMAND ${CMAKE_COMMAND} -E copy ${kv_sound_files} ${kv_stage}/)
endif()

add_custom_command(
  OUTPUT ${kv_pictures_dir}/pictures.stamp
  COMMAND kv_pictures ${kv_pictures_dir}
  COMMAND ${CMAKE_COMMAND} -E touch ${kv_pictures_dir}/pictures.stamp
  DEPENDS kv_pictures
  COMMENT "Drawing the clock tiles and the speaker"
  VERBATIM)

add_custom_command(
  OUTPUT ${kv_archive_file}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${kv_stage}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kv_stage}
  ${kv_stage_commands}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${kv_pictures_dir}/std ${kv_stage}/std
  COMMAND resdat pack ${kv_stage} ${kv_archive_file}
  DEPENDS kv_material_encode resdat ${kv_material_depends} ${kv_sound_files} ${kv_pictures_dir}/pictures.stamp
  COMMENT "Packing qev_Kormelandistavur.dat"
  VERBATIM)

add_custom_target(kv_archive ALL DEPENDS ${kv_archive_file})
