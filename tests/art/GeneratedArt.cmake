# Configures the source tree in a folder of its own and checks what the game's art
# settings make of it (run by ctest with cmake -P):
#   MODE missing    an art folder without the art set: the configure stops with the line
#                   that names the package and the setup command
#   MODE generated  -DVANTA_ART=generated: the unit prefabs carry the generated atlas (no
#                   picture cells), and the content tool writes a resource file from them
#                   and the story portraits without an art folder
# SOURCE the source tree, WORK a scratch folder (removed), CONTENT the vanta-content tool.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(MODE STREQUAL "missing")
  file(MAKE_DIRECTORY "${WORK}/not-the-art")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build" -G Ninja
                          -DVANTA_ART_DIR=${WORK}/not-the-art -DVANTA_BENCH=OFF
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE "${WORK}")
  if(status EQUAL 0)
    message(FATAL_ERROR "the configure went on without the art set")
  endif()
  if(NOT err MATCHES "The game's art needs the package wesnoth-1.16-data: run scripts/setup.sh")
    message(FATAL_ERROR "the configure stopped without naming the package:\n${err}")
  endif()
  message(STATUS "the configure names the package")
elseif(MODE STREQUAL "generated")
  execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}/build" -G Ninja -DVANTA_ART=generated
                          -DVANTA_BENCH=OFF
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${WORK}")
    message(FATAL_ERROR "the generated art does not configure:\n${err}")
  endif()
  set(units "${WORK}/build/content/game/units/units")
  file(GLOB prefabs "${units}/p*.txt")
  list(LENGTH prefabs count)
  file(READ "${units}/p211.txt" p211)
  # Its projectile a 48 x 8 bar at 48 pixels a unit, centred on its cell.
  if(count LESS 5 OR NOT p211 MATCHES "atlas unit211 \"512 128; attack 0 0 48 72 " OR p211 MATCHES " image "
     OR NOT p211 MATCHES "vector3 pos -0.5 -0.0833333 0\n"
     OR NOT p211 MATCHES "float x 48\n  float y 456\n  float z 48\n  float w 52\n")
    file(REMOVE_RECURSE "${WORK}")
    message(FATAL_ERROR "the unit prefabs do not carry the generated atlas (${count} prefabs)")
  endif()
  # The heroic-rush auras stay the generated bursts: none written from the art set's frames.
  file(GLOB art_auras "${WORK}/build/content/game/battlefx/BattleFX/*.txt")
  if(art_auras)
    file(REMOVE_RECURSE "${WORK}")
    message(FATAL_ERROR "the generated art wrote auras of the art set: ${art_auras}")
  endif()
  file(GLOB auras "${SOURCE}/content/game/prefabs/BattleFX/SayanEffect_*.txt")
  execute_process(COMMAND "${CONTENT}" "${SOURCE}/content/game/resources.txt" "${SOURCE}/content/game/portraits.txt"
                          ${prefabs} ${auras} "${WORK}/resources.assets"
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  file(SIZE "${WORK}/resources.assets" size)
  file(REMOVE_RECURSE "${WORK}")
  if(NOT status EQUAL 0 OR size LESS 100000)
    message(FATAL_ERROR "the content tool did not write the generated resources: ${err}")
  endif()
  message(STATUS "the generated art configures and builds its resources (${size} bytes)")
endif()
