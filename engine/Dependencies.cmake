# Third-party libraries of the engine layer: Debian packages found through pkg-config, and three
# SDL libraries built from Debian's sources (below).
# SDL2 is public because the window backend and the apps use its types; the rest stay behind
# the engine's own interfaces.
pkg_check_modules(HT_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(HT_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(HT_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)

# SDL2_mixer, SDL2_image and SDL2_ttf: Debian's shared ones link every codec they know (FluidSynth
# with GLib and JACK, libmodplug, FLAC, Opus, libtiff...) and HarfBuzz, twenty-four libraries
# loaded at every start and never used. The native build links lean static ones instead, built
# from the same Debian source packages by tools/native-deps.sh with only what the game reads (MP3,
# Ogg, WAV; PNG, JPEG, WebP, GIF, BMP, QOI; FreeType without HarfBuzz, as the browser build's
# apps/honeytale-web/deps.sh has it, which lays the pack's texts out to the same pixels).
option(HONEYTALE_SYSTEM_SDL_LIBS
       "Link Debian's shared SDL2_mixer, SDL2_image and SDL2_ttf instead of lean static ones built from their sources" OFF)
# Built once per build folder at its first configure (about 15 s on two cores, fetching the sources
# included), again when the script's options change.
set(HONEYTALE_DEPS_DIR "${CMAKE_BINARY_DIR}/deps" CACHE PATH
    "Where tools/native-deps.sh builds the lean SDL2_mixer, SDL2_image and SDL2_ttf")
set(ht_sdl_libs SDL2_mixer SDL2_image SDL2_ttf)
set(ht_lean_sdl OFF)
if(NOT HONEYTALE_SYSTEM_SDL_LIBS AND NOT CMAKE_CROSSCOMPILING)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/native-deps.sh)
  execute_process(COMMAND sh ${PROJECT_SOURCE_DIR}/tools/native-deps.sh ${HONEYTALE_DEPS_DIR}
                  RESULT_VARIABLE ht_deps_status ERROR_VARIABLE ht_deps_log OUTPUT_QUIET)
  set(ht_lean ${HONEYTALE_DEPS_DIR}/prefix)
  set(ht_lean_sdl ON)
  foreach(lib ${ht_sdl_libs})
    if(NOT ht_deps_status EQUAL 0 OR NOT EXISTS ${ht_lean}/lib/lib${lib}.a)
      set(ht_lean_sdl OFF)
    endif()
  endforeach()
  if(NOT ht_lean_sdl)
    string(STRIP "${ht_deps_log}" ht_deps_log)
    message(WARNING "Linking the system's SDL2_mixer, SDL2_image and SDL2_ttf (with all their codecs' libraries): "
                    "the lean ones could not be built from their Debian sources in ${HONEYTALE_DEPS_DIR}:\n"
                    "${ht_deps_log}\n"
                    "tools/setup.sh enables deb-src; -DHONEYTALE_SYSTEM_SDL_LIBS=ON asks for the system ones.")
  endif()
endif()
if(ht_lean_sdl)
  message(STATUS "SDL2_mixer, SDL2_image and SDL2_ttf: lean static ones from ${ht_lean}")
  pkg_check_modules(HT_LEAN_SDL_NEEDS REQUIRED IMPORTED_TARGET libpng libjpeg libwebp freetype2)
  foreach(lib ${ht_sdl_libs})
    string(TOLOWER honeytale_${lib} target)
    add_library(${target} STATIC IMPORTED)
    set_target_properties(${target} PROPERTIES
      IMPORTED_LOCATION ${ht_lean}/lib/lib${lib}.a
      INTERFACE_INCLUDE_DIRECTORIES ${ht_lean}/include/SDL2
      INTERFACE_LINK_LIBRARIES "PkgConfig::HT_SDL2;PkgConfig::HT_LEAN_SDL_NEEDS;m")
    # Linked first, so their headers are the ones the engine sees (Debian's -dev packages have theirs).
    target_link_libraries(honeytale_engine PRIVATE ${target})
  endforeach()
  # Their terms go into the Debian package's copyright file (packaging/).
  file(GLOB ht_lean_copyrights ${HONEYTALE_DEPS_DIR}/src/libsdl2-mixer-[0-9]*/debian/copyright
                               ${HONEYTALE_DEPS_DIR}/src/libsdl2-image-[0-9]*/debian/copyright
                               ${HONEYTALE_DEPS_DIR}/src/libsdl2-ttf-[0-9]*/debian/copyright)
  set_property(GLOBAL PROPERTY HONEYTALE_STATIC_LIBRARY_COPYRIGHTS ${ht_lean_copyrights})
else()
  pkg_check_modules(HT_SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
  pkg_check_modules(HT_SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
  pkg_check_modules(HT_SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
  target_link_libraries(honeytale_engine
    PRIVATE PkgConfig::HT_SDL2_IMAGE PkgConfig::HT_SDL2_TTF PkgConfig::HT_SDL2_MIXER)
endif()

target_link_libraries(honeytale_engine
  PUBLIC PkgConfig::HT_SDL2
  PRIVATE PkgConfig::HT_PUGIXML PkgConfig::HT_SQLITE3)

# libspng decodes PNG pictures faster than SDL_image and on any thread; without it (the browser
# build) SDL_image decodes them.
pkg_check_modules(HT_SPNG IMPORTED_TARGET spng)
if(HT_SPNG_FOUND)
  target_link_libraries(honeytale_engine PRIVATE PkgConfig::HT_SPNG)
  target_compile_definitions(honeytale_engine PRIVATE HONEYTALE_HAVE_SPNG=1)
else()
  target_compile_definitions(honeytale_engine PRIVATE HONEYTALE_HAVE_SPNG=0)
endif()

# The software renderer's pixel loops are written to vectorise; -O2 leaves most of them scalar.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/render/SoftwareRenderer.cpp
                              ${CMAKE_CURRENT_SOURCE_DIR}/resource/TextureDecoder.cpp
                              PROPERTIES COMPILE_OPTIONS "-O3")
endif()
