# One arithmetic for every build of the game: the floating-point rules, our
# copy of musl's maths under our own names, and the physics build id that
# replays carry. Included by the desktop tree and the browser build alike.
#   quovana_physics_build(ROOT)  sets QUOVANA_FP_RULES, QUOVANA_PHYSICS_BUILD,
#                                QUOVANA_PLATFORM and adds the quovana_maths target
# QUOVANA_SYSTEM_BOX2D (a Box2D not built by us) gives another id.

function(quovana_read_rule file name out)
  file(STRINGS ${file} line REGEX "^${name}=")
  string(REGEX REPLACE "^${name}=\"?([^\"]*)\"?$" "\\1" value "${line}")
  separate_arguments(value UNIX_COMMAND "${value}")
  set(${out} ${value} PARENT_SCOPE)
endfunction()

macro(quovana_physics_build root)
  set(_rules ${root}/scripts/physics-rules)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_rules})
  quovana_read_rule(${_rules} box2d QUOVANA_BOX2D_SOURCE_VERSION)
  quovana_read_rule(${_rules} fp_rules QUOVANA_FP_RULES)
  quovana_read_rule(${_rules} box2d_opt QUOVANA_MATHS_OPT)
  if(NOT EMSCRIPTEN AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    quovana_read_rule(${_rules} fp_rules_x86_64 _x86)
    list(APPEND QUOVANA_FP_RULES ${_x86})
  endif()

  # The maths: compiled the same in every build (its own optimisation, no
  # sanitizer), its names from names.h.
  set(_maths ${root}/third_party/musl-math)
  file(GLOB QUOVANA_MATHS_SOURCES CONFIGURE_DEPENDS ${_maths}/src/*.c)
  file(GLOB _maths_headers CONFIGURE_DEPENDS ${_maths}/include/*.h)
  add_library(quovana_maths OBJECT ${QUOVANA_MATHS_SOURCES})
  set_target_properties(quovana_maths PROPERTIES POSITION_INDEPENDENT_CODE ON C_STANDARD 99 C_EXTENSIONS ON)
  target_include_directories(quovana_maths PRIVATE ${_maths}/include)
  target_compile_options(quovana_maths PRIVATE ${QUOVANA_FP_RULES} ${QUOVANA_MATHS_OPT} -fno-strict-aliasing
    -w -Werror=implicit-function-declaration -include ${_maths}/names.h)
  set_source_files_properties(${QUOVANA_MATHS_SOURCES} PROPERTIES OBJECT_DEPENDS ${_maths}/names.h)

  # The id: a hash of the rules (Box2D's version and settings, the
  # floating-point rules) and every line of the maths. The compiler is not
  # in it: each target's compiler must give the same bits, and the replay
  # corpus checks that it does.
  set(_hashed ${_rules} ${_maths}/names.h ${_maths}/VERSION ${QUOVANA_MATHS_SOURCES} ${_maths_headers})
  list(SORT _hashed)
  set(_all "")
  foreach(_file ${_hashed})
    file(SHA256 ${_file} _sum)
    file(RELATIVE_PATH _name ${root} ${_file})
    string(APPEND _all "${_name} ${_sum}\n")
  endforeach()
  if(QUOVANA_SYSTEM_BOX2D)
    string(APPEND _all "box2d from the system: ${box2d_DIR} ${box2d_VERSION}\n")
  endif()
  string(SHA256 _id "${_all}")
  string(SUBSTRING ${_id} 0 12 QUOVANA_PHYSICS_BUILD)

  if(EMSCRIPTEN)
    set(QUOVANA_PLATFORM web)
  else()
    string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" QUOVANA_PLATFORM)
    string(REPLACE "amd64" "x86_64" QUOVANA_PLATFORM "${QUOVANA_PLATFORM}")
  endif()
  message(STATUS "Physics build ${QUOVANA_PHYSICS_BUILD} (${QUOVANA_PLATFORM})")
endmacro()
