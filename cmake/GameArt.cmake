# The game's art: the packaged fantasy art set's image folder (Debian's wesnoth-1.16-data,
# GPL-2+), read at build time and never copied into the repository, or the generated
# pictures (-DVANTA_ART=generated) for builds that need no art.
#   VANTA_ART      "wesnoth" (the default) or "generated"
#   VANTA_ART_DIR  the set's image folder (units/, portraits/, terrain/, ...; its sounds
#                  beside it in ../sounds); by default the one the installed package
#                  lists (dpkg -L)
set(VANTA_ART_PACKAGE wesnoth-1.16-data)

function(vanta_default_art_dir out)
  set(_dir "")
  find_program(_vanta_dpkg dpkg)
  if(_vanta_dpkg)
    execute_process(COMMAND ${_vanta_dpkg} -L ${VANTA_ART_PACKAGE} OUTPUT_VARIABLE _files ERROR_QUIET
                    RESULT_VARIABLE _status)
    if(_status EQUAL 0 AND _files MATCHES "(/[^\n]*/data/core/images)\n")
      set(_dir "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${out} "${_dir}" PARENT_SCOPE)
endfunction()

# Stops the configure with one line when the folder does not hold the set's pictures.
function(vanta_check_art_dir dir)
  if(dir STREQUAL "" OR NOT EXISTS "${dir}/units" OR NOT EXISTS "${dir}/portraits" OR NOT EXISTS "${dir}/terrain"
     OR NOT EXISTS "${dir}/../sounds")
    message(FATAL_ERROR "The game's art needs the package ${VANTA_ART_PACKAGE}: run scripts/setup.sh (or configure with -DVANTA_ART=generated)")
  endif()
endfunction()

set(VANTA_ART wesnoth CACHE STRING "The game's art: wesnoth (the packaged art set) or generated")
set_property(CACHE VANTA_ART PROPERTY STRINGS wesnoth generated)
# The battle's looping effects drawn from the set's halo frames. Every battle loads all of
# them again and uploads their atlases at load; no engine object, script object or engine
# allocator keeps anything after it, and every GL program, shader and texture a battle
# makes is deleted by the time the home screen is back. The C library heap settles over
# a player's first four loops (its size at home grows by a few megabytes and then stays
# level), a little more with the effects; after that the battle loop reads 0.16 to 0.46 MB
# a loop with them against its 1 MB bound. Off, they are bare game objects.
option(VANTA_ART_EFFECTS "Ship the battle's looping effects drawn from the art set" ON)
if(VANTA_ART STREQUAL "wesnoth")
  if(NOT VANTA_ART_DIR)
    vanta_default_art_dir(_vanta_art_default)
    set(VANTA_ART_DIR "${_vanta_art_default}" CACHE PATH "The art set's image folder" FORCE)
  endif()
  vanta_check_art_dir("${VANTA_ART_DIR}")
elseif(NOT VANTA_ART STREQUAL "generated")
  message(FATAL_ERROR "VANTA_ART is wesnoth or generated, not '${VANTA_ART}'")
endif()
