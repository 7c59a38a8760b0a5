# The folders' order, checked: a source file may include its own folder and the folders before
# it in this list, never one after it (app -> game folders -> engine, and the game folders in
# the order below). Only engine/ and app/ include the platform's headers (SDL, GL, EGL, FFmpeg,
# libcurl). Every folder of sources must be in the list.
#
#   cmake -DROOT=<source tree> -P cmake/check_folder_order.cmake
#
# The order (each folder's reason to sit where it does):
#   engine    the engine; knows nothing of the game
#   core      the voxel model, its importer and its shaders
#   util      delayed tasks and self-timed objects
#   host      the host bridge, remote settings, analytics
#   input     gesture routing and the camera rigs (uses util)
#   economy   coins, tool counts, shared scene data, reward widgets
#   shell     scenes and their flow, the painting scene's interface root, localisation
#   painting  the painting scene: controller, palette, progress, completion; owns the service
#             interfaces the folders above it implement
#   tools     bomb, bucket, hint, paint-all, combo
#   capture   thumbnails, screenshots, video, sharing
#   islands   island files, ground grid and areas, placed models, the island mesh (its scene
#             will use the capture for island screenshots and videos)
#   ar        the AR preview on the engine's AR interface (joins the painting scene)
#   game      the composition root (InstallGame)
#   app       the kiln executable
cmake_minimum_required(VERSION 3.25)

set(order engine core util host input economy shell painting tools capture islands ar game app)
set(engine_side engine app)
set(not_sources tests bench fuzz cmake assets build .git)

if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the source tree) is not set")
endif()

set(errors "")
file(GLOB entries RELATIVE ${ROOT} ${ROOT}/*)
foreach(entry ${entries})
  # (a build tree of another configuration, e.g. build-sanitize/, holds no sources of its own)
  if(IS_DIRECTORY ${ROOT}/${entry} AND NOT entry IN_LIST not_sources AND NOT entry MATCHES "^\\." AND
     NOT EXISTS ${ROOT}/${entry}/CMakeCache.txt)
    file(GLOB_RECURSE sources ${ROOT}/${entry}/*.h ${ROOT}/${entry}/*.cpp)
    if(sources AND NOT entry IN_LIST order)
      string(APPEND errors "  ${entry}/ holds sources but has no place in the folder order (cmake/check_folder_order.cmake)\n")
    endif()
  endif()
endforeach()

list(LENGTH order count)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  list(GET order ${i} folder)
  if(NOT IS_DIRECTORY ${ROOT}/${folder})
    continue()
  endif()
  file(GLOB_RECURSE sources ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(source ${sources})
    file(RELATIVE_PATH shown ${ROOT} ${source})
    file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^/\"]+)/")
        set(target ${CMAKE_MATCH_1})
        list(FIND order ${target} j)
        if(j GREATER i)
          string(APPEND errors "  ${shown}: ${folder}/ includes ${target}/, which comes after it: ${line}\n")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(SDL|GLES|GL/|EGL|libav|curl/)" AND NOT folder IN_LIST engine_side)
        string(APPEND errors "  ${shown}: only engine/ and app/ include the platform's headers: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(errors)
  message(FATAL_ERROR "The folder order is broken:\n${errors}")
endif()
message(STATUS "folder order kept: ${order}")
