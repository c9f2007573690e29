# The hardening Debian builds its packages with, as dpkg-buildflags gives it
# (with every hardening feature on): fortified C library calls, the stack
# protector, relocations made read-only and bound at load. Only those
# flags: the optimisation and debug flags stay the build type's. Not in the
# sanitizer and fuzzing builds, whose instrumentation does the checking.
option(QUOVANA_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
find_program(QUOVANA_DPKG_BUILDFLAGS dpkg-buildflags)
if(QUOVANA_HARDENING AND QUOVANA_DPKG_BUILDFLAGS AND NOT QUOVANA_SANITIZE AND NOT QUOVANA_FUZZ AND NOT EMSCRIPTEN)
  set(hardening_compile)
  set(hardening_link)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${QUOVANA_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      continue()
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    foreach(flag ${flags})
      if(flag MATCHES "^-D_FORTIFY_SOURCE=")
        # The fortified calls need the optimiser; a Debug build would warn.
        list(APPEND hardening_compile "$<$<NOT:$<CONFIG:Debug>>:${flag}>")
      elseif(flag MATCHES "^-f(stack-protector|stack-clash-protection|cf-protection)")
        list(APPEND hardening_compile ${flag})
      elseif(flag MATCHES "^-Wl,-z,")
        list(APPEND hardening_link ${flag})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES hardening_compile)
  list(REMOVE_DUPLICATES hardening_link)
  add_compile_options(${hardening_compile})
  add_link_options(${hardening_link})
  message(STATUS "Hardening (dpkg-buildflags): ${hardening_compile} ${hardening_link}")
endif()
