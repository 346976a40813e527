cmake_policy(SET CMP0057 NEW)
# Removes build outputs of game data whose source is gone, so a text taken out of data/ does not
# live on in the build's resources. Included by data/CMakeLists.txt at configure time (the data
# globs re-run configure when files come or go), or run as a script:
#   cmake -DZV_DATA_SOURCE=<data dir> -DZV_RESOURCE_OUT=<resources dir> -P prune_data_outputs.cmake
# Scrambled texts: Configs/<rel>.bytes is kept while <data>/configs/<rel>.json exists. Plain
# resources: the files listed in <resources>/.plain-resources by the last run and no longer in
# <data>/resources are removed.
function(zv_prune_data_outputs source out)
  file(GLOB_RECURSE scrambled RELATIVE ${out}/Configs ${out}/Configs/*.bytes)
  foreach(rel ${scrambled})
    string(REGEX REPLACE "\\.bytes$" ".json" src_rel ${rel})
    if(NOT EXISTS ${source}/configs/${src_rel})
      message(STATUS "Removing Configs/${rel}: its text is no longer in data/configs")
      file(REMOVE ${out}/Configs/${rel})
    endif()
  endforeach()

  set(manifest ${out}/.plain-resources)
  file(GLOB_RECURSE plain LIST_DIRECTORIES false RELATIVE ${source}/resources ${source}/resources/*)
  if(EXISTS ${manifest})
    file(STRINGS ${manifest} previous)
    foreach(rel ${previous})
      if(NOT rel IN_LIST plain AND EXISTS ${out}/${rel})
        message(STATUS "Removing ${rel}: it is no longer in data/resources")
        file(REMOVE ${out}/${rel})
      endif()
    endforeach()
  endif()
  string(REPLACE ";" "\n" listed "${plain}")
  file(WRITE ${manifest} "${listed}")

  # folders left empty by the removals
  file(GLOB_RECURSE dirs LIST_DIRECTORIES true ${out}/Configs/*)
  list(REVERSE dirs)
  foreach(dir ${dirs})
    if(IS_DIRECTORY ${dir})
      file(GLOB left ${dir}/*)
      if(NOT left)
        file(REMOVE_RECURSE ${dir})
      endif()
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND ZV_DATA_SOURCE AND ZV_RESOURCE_OUT)
  zv_prune_data_outputs(${ZV_DATA_SOURCE} ${ZV_RESOURCE_OUT})
endif()
