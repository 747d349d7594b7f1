# The fixture of the package tests: `cpack -G DEB` in the build folder, or a skip with the reason
# where Debian's tools are missing (the tests then skip too, finding no package).
file(GLOB old ${BUILD_DIR}/trening_*.deb)
if(old)
  file(REMOVE ${old})
endif()
foreach(tool dpkg-deb dpkg-shlibdeps)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message("package not built: ${tool} is missing (scripts/install-deps installs dpkg-dev)")
    return()
  endif()
endforeach()
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake WORKING_DIRECTORY ${BUILD_DIR}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed (${result})")
endif()
