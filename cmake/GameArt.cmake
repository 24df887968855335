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
# them again and uploads their atlases at load. With them the battle loop's slope reads 0.5
# to 0.8 MB a loop, without them 0.4 to 0.7 MB, against its 1 MB bound: both are the C
# library heap settling over the first five or six loops (a player grows by 8 to 12 MB
# there and stays level after them: 22 loops without the effects), more with the effects,
# whose loads leave the heap's size at home growing from 217 to 236 MB and its blocks in
# use from 123 to 128 MB before both level. No engine object, script object or engine allocator keeps
# anything, and every GL program, shader and texture a battle makes is deleted by the
# time the home screen is back. Kept for the run they stay flat, but the home screen then
# holds them all (13 to 15 MB more). So they stay bare game objects unless this is on.
option(VANTA_ART_EFFECTS "Ship the battle's looping effects drawn from the art set" OFF)
if(VANTA_ART STREQUAL "wesnoth")
  if(NOT VANTA_ART_DIR)
    vanta_default_art_dir(_vanta_art_default)
    set(VANTA_ART_DIR "${_vanta_art_default}" CACHE PATH "The art set's image folder" FORCE)
  endif()
  vanta_check_art_dir("${VANTA_ART_DIR}")
elseif(NOT VANTA_ART STREQUAL "generated")
  message(FATAL_ERROR "VANTA_ART is wesnoth or generated, not '${VANTA_ART}'")
endif()
