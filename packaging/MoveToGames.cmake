# Run by CPack after the install into its staging tree: Debian keeps the
# programs of the games section in /usr/games. The program's RUNPATH
# ($ORIGIN/../lib/quovana) holds from there as well.
# (Each package's tree is a folder of its own there: * does not cross a "/".)
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*quovana")
list(FILTER programs INCLUDE REGEX "/bin/quovana$")
foreach(program ${programs})
  get_filename_component(bin "${program}" DIRECTORY)
  get_filename_component(prefix "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${prefix}/games")
  file(RENAME "${program}" "${prefix}/games/quovana")
  file(GLOB left "${bin}/*")
  if(NOT left)
    file(REMOVE_RECURSE "${bin}")
  endif()
endforeach()
