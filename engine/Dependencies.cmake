# Third-party libraries of the engine layer, all Debian packages found through pkg-config.
# SDL2 is public because the window backend and the apps use its types; the rest stay behind
# the engine's own interfaces.
pkg_check_modules(HT_SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(HT_SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(HT_SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(HT_SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(HT_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(HT_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)

target_link_libraries(honeytale_engine
  PUBLIC PkgConfig::HT_SDL2
  PRIVATE PkgConfig::HT_SDL2_IMAGE PkgConfig::HT_SDL2_TTF PkgConfig::HT_SDL2_MIXER
          PkgConfig::HT_PUGIXML PkgConfig::HT_SQLITE3)

# libspng decodes PNG pictures faster than SDL_image and on any thread; without it (the browser
# build) SDL_image decodes them.
pkg_check_modules(HT_SPNG IMPORTED_TARGET spng)
if(HT_SPNG_FOUND)
  target_link_libraries(honeytale_engine PRIVATE PkgConfig::HT_SPNG)
  target_compile_definitions(honeytale_engine PRIVATE HONEYTALE_HAVE_SPNG=1)
else()
  target_compile_definitions(honeytale_engine PRIVATE HONEYTALE_HAVE_SPNG=0)
endif()
