# The Windows build, cross-built with cmake/mingw-w64-x86_64.cmake:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake [-DQUOVANA_WINDOWS_DEPS=prefix] ...
# (scripts/windows does it). Every library is static, from the cache that
# scripts/windows-deps makes, and the game is one program with no DLLs beside
# it: no tests, benchmarks or Java entry points, and the game library is
# static (a DLL would take its own copy of SDL).
if(NOT QUOVANA_WINDOWS_DEPS)
  execute_process(COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/windows-deps
                  OUTPUT_VARIABLE QUOVANA_WINDOWS_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE windows_deps_status)
  if(NOT windows_deps_status EQUAL 0)
    message(FATAL_ERROR "scripts/windows-deps could not build the Windows libraries")
  endif()
endif()
set(QUOVANA_WINDOWS_DEPS ${QUOVANA_WINDOWS_DEPS} CACHE PATH "The Windows libraries (scripts/windows-deps prints it)" FORCE)
message(STATUS "Windows libraries: ${QUOVANA_WINDOWS_DEPS}")

set(QUOVANA_TESTS OFF CACHE BOOL "" FORCE)
set(QUOVANA_BENCH OFF CACHE BOOL "" FORCE)
set(QUOVANA_JNI_TESTS OFF CACHE BOOL "" FORCE)
# dpkg-buildflags' flags are for ELF; the PE linker sets ASLR and DEP itself.
set(QUOVANA_HARDENING OFF CACHE BOOL "" FORCE)
set(QUOVANA_SYSTEM_SDL_LIBS ON)
# Box2D is ours, built as on Linux (scripts/windows-deps.build): whole into the game.
set(QUOVANA_SYSTEM_BOX2D OFF)
set(QUOVANA_LIB_TYPE STATIC)
# The other system's platform files stay out (the layer globs read this).
set(QUOVANA_OTHER_PLATFORM_FILES
    "(Posix\\.cpp|/engine/DataFile\\.cpp|/engine/DataFolderLock\\.cpp|/app/AlsaMessages\\.cpp|/host/CurlTransport\\.cpp)$")

# The C library's printf as C99 has it (%zu, %lld), not the system's older one.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)

set(deps ${QUOVANA_WINDOWS_DEPS})
function(quovana_windows_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${deps}/include;${deps}/include/SDL2"
                                           INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
# Link order: each library before what it needs.
quovana_windows_library(SDL2::SDL2 ${deps}/lib/libSDL2.a
  setupapi imm32 version winmm ole32 oleaut32 uuid gdi32 user32 shell32 advapi32)
quovana_windows_library(ZLIB::ZLIB ${deps}/lib/libz.a)
quovana_windows_library(SDL2_image::SDL2_image ${deps}/lib/libSDL2_image.a ${deps}/lib/libpng.a ZLIB::ZLIB SDL2::SDL2)
quovana_windows_library(SDL2_mixer::SDL2_mixer ${deps}/lib/libSDL2_mixer.a ${deps}/lib/libvorbisfile.a
  ${deps}/lib/libvorbis.a ${deps}/lib/libogg.a SDL2::SDL2)
add_library(box2d::box2d STATIC IMPORTED GLOBAL)
set_target_properties(box2d::box2d PROPERTIES IMPORTED_LOCATION ${deps}/lib/libbox2d.a
                                              INTERFACE_INCLUDE_DIRECTORIES ${deps}/include)
quovana_windows_library(pugixml::pugixml ${deps}/lib/libpugixml.a)
add_library(quovana_box2d INTERFACE)
target_include_directories(quovana_box2d INTERFACE ${deps}/include)
# nlohmann-json, header-only, the same way.
set(QUOVANA_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${QUOVANA_JSON_INCLUDE})
if(NOT EXISTS ${QUOVANA_JSON_INCLUDE}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${QUOVANA_JSON_INCLUDE}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${QUOVANA_JSON_INCLUDE})
# fast_float is header-only: Debian's headers, and none of the build
# machine's others beside them.
set(QUOVANA_FAST_FLOAT_INCLUDE ${CMAKE_BINARY_DIR}/fast_float-include)
file(MAKE_DIRECTORY ${QUOVANA_FAST_FLOAT_INCLUDE})
if(NOT EXISTS /usr/include/fast_float/fast_float.h)
  message(FATAL_ERROR "fast_float is missing (Debian: libfast-float-dev; scripts/bootstrap installs it)")
endif()
if(NOT EXISTS ${QUOVANA_FAST_FLOAT_INCLUDE}/fast_float)
  file(CREATE_LINK /usr/include/fast_float ${QUOVANA_FAST_FLOAT_INCLUDE}/fast_float SYMBOLIC)
endif()
set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# The program: a Windows program (no console window of its own), static
# through and through so that it runs from any folder, with its icon,
# version information and manifest in its resources.
function(quovana_windows_program)
  # GCC checks printf formats here against Microsoft's printf, while the
  # game uses mingw's C99 one (above): the Linux build checks them. And
  # GCC 12 warns of an overlap inside std::string's operator+ that is not
  # there (its bug 105329), in this target only.
  foreach(target ${QUOVANA_LIB_LAYERS} quovana_host quovana_app)
    target_compile_options(${target} PRIVATE -Wno-format -Wno-restrict)
  endforeach()
  # The two Linux headers our copy of musl's maths includes.
  target_include_directories(quovana_maths BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/packaging/windows/include)
  set(resources ${CMAKE_BINARY_DIR}/generated/windows)
  file(MAKE_DIRECTORY ${resources})
  string(REPLACE "." "," QUOVANA_VERSION_COMMAS "${PROJECT_VERSION}.0")
  set(QUOVANA_VERSION_TEXT ${PROJECT_VERSION})
  set(QUOVANA_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/quovana.ico)
  set(QUOVANA_MANIFEST ${CMAKE_SOURCE_DIR}/packaging/windows/quovana.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/quovana.rc.in ${resources}/quovana.rc @ONLY)
  target_sources(quovana PRIVATE ${resources}/quovana.rc)
  set_property(SOURCE ${resources}/quovana.rc APPEND PROPERTY OBJECT_DEPENDS ${QUOVANA_ICON} ${QUOVANA_MANIFEST})
  # The game library's objects go in whole, as its DLL would: screens and
  # other parts register themselves as the program starts, and nothing
  # else names them for the linker to take them from the archive.
  foreach(layer ${QUOVANA_LIB_LAYERS} quovana_maths)
    target_sources(quovana PRIVATE $<TARGET_OBJECTS:${layer}>)
  endforeach()
  # The online service's client goes through WinHTTP.
  target_link_libraries(quovana_host PRIVATE winhttp)
  # SDL's WinMain hands the program's main (SDL_main) its arguments in UTF-8.
  target_link_libraries(quovana PRIVATE mingw32 ${QUOVANA_WINDOWS_DEPS}/lib/libSDL2main.a SDL2::SDL2 psapi)
  target_link_options(quovana PRIVATE -mwindows -static -static-libgcc -static-libstdc++)
  set_target_properties(quovana PROPERTIES OUTPUT_NAME Quovana)
  install(TARGETS quovana RUNTIME DESTINATION .)
  # The Windows data files' own check (run under Wine by scripts/windows).
  add_executable(quovana_windows_datafile_check ${CMAKE_SOURCE_DIR}/tests/windows/DataFileCheck.cpp
                                                $<TARGET_OBJECTS:quovana_engine> $<TARGET_OBJECTS:quovana_maths>)
  target_compile_options(quovana_windows_datafile_check PRIVATE ${QUOVANA_WARNINGS})
  target_link_libraries(quovana_windows_datafile_check PRIVATE quovana_engine_api SDL2_image::SDL2_image
                        pugixml::pugixml Threads::Threads)
  target_link_options(quovana_windows_datafile_check PRIVATE -static)
  # The WinHTTP transport's check, the cases the curl one passes on Linux.
  add_executable(quovana_windows_transport_check ${CMAKE_SOURCE_DIR}/tests/windows/TransportCheck.cpp
    ${CMAKE_SOURCE_DIR}/tests/service/TransportCases.cpp ${CMAKE_SOURCE_DIR}/src/host/HttpTransport.cpp
    ${CMAKE_SOURCE_DIR}/src/host/WinHttpTransportWindows.cpp $<TARGET_OBJECTS:quovana_engine>
    $<TARGET_OBJECTS:quovana_maths>)
  target_include_directories(quovana_windows_transport_check PRIVATE ${CMAKE_SOURCE_DIR}/tests/service
                             ${CMAKE_BINARY_DIR}/layers/host)
  target_compile_options(quovana_windows_transport_check PRIVATE ${QUOVANA_WARNINGS})
  target_link_libraries(quovana_windows_transport_check PRIVATE quovana_engine_api SDL2_image::SDL2_image
                        pugixml::pugixml Threads::Threads winhttp)
  target_link_options(quovana_windows_transport_check PRIVATE -static)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION assets)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME LICENSES.txt)
endfunction()
