cmake_minimum_required(VERSION 3.25)
# The front-ends reach the layers below through the application layer alone:
# a source of src/ui or src/cli includes only its own folder, app/, settings/
# and platform/. The build cannot tell this apart, because the app layer's
# headers carry lower layers' types and so need their include roots.
set(allowed app settings platform)
set(wrong "")
foreach(front_end ui cli)
  file(GLOB sources ${SOURCE_DIR}/src/${front_end}/*.h ${SOURCE_DIR}/src/${front_end}/*.cpp)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" layer "${line}")
      if(NOT layer STREQUAL front_end AND NOT layer IN_LIST allowed)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        string(APPEND wrong "${name}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "The front-ends include below the application layer:\n${wrong}")
endif()
