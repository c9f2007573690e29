# Run by CPack after the install into its staging tree: the package's
# lintian overrides. The game is packaged outside Debian's archive, so its
# first upload closes no request-for-packaging bug.
file(GLOB prefixes LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/quovana")
foreach(doc ${prefixes})
  get_filename_component(share "${doc}/../.." ABSOLUTE)
  file(MAKE_DIRECTORY "${share}/lintian/overrides")
  file(WRITE "${share}/lintian/overrides/quovana" "quovana: initial-upload-closes-no-bugs\n")
endforeach()
