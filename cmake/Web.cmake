# The browser build's libraries and its one executable. tools/web/build.sh configures
# with emcmake and -DCOILGATE_WEB_PREFIX=<the prefix tools/web/deps.sh built>.
set(COILGATE_WEB_PREFIX "" CACHE PATH "The wasm libraries built by tools/web/deps.sh")
set(COILGATE_WEB_FONT "" CACHE FILEPATH "The text font packaged (default: the whole fallback font)")
if(NOT EXISTS "${COILGATE_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no wasm libraries in COILGATE_WEB_PREFIX (\"${COILGATE_WEB_PREFIX}\"): build with tools/web/build.sh")
endif()

# Exceptions are on in every build of the game (a damaged file is an error value, but the
# JSON reader and the standard library may throw); emscripten needs them asked for at both ends.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Emscripten's libc++ has coroutines only as <experimental/coroutine> (engine/loop/Coro.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Plain archives rather than the packages' CMake files: those look for their own
# dependencies in ways the emscripten toolchain's find roots get wrong.
set(prefix "${COILGATE_WEB_PREFIX}")
add_library(box2d::box2d INTERFACE IMPORTED)
target_include_directories(box2d::box2d INTERFACE "${prefix}/include")
target_link_libraries(box2d::box2d INTERFACE "${prefix}/lib/libbox2d.a")
add_library(coilgate_web_sdl INTERFACE)
# SDL2's own folder first: without it <SDL.h> is emscripten's bundled SDL 1.2.
target_include_directories(coilgate_web_sdl INTERFACE "${prefix}/include/SDL2" "${prefix}/include")
target_link_libraries(coilgate_web_sdl INTERFACE
  "${prefix}/lib/libSDL2_ttf.a" "${prefix}/lib/libfreetype.a" "${prefix}/lib/libSDL2.a")
set(COILGATE_PLATFORM_LIBS coilgate_web_sdl)

# nlohmann-json is header-only, but -I/usr/include would bring the host's libc headers
# into a wasm build: a folder holding just a link to it instead.
set(json_dir "${CMAKE_BINARY_DIR}/json-include")
file(MAKE_DIRECTORY "${json_dir}")
file(CREATE_LINK /usr/include/nlohmann "${json_dir}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${json_dir}")

# coilgate.js + coilgate.wasm + coilgate.data (the assets and the font, at /assets);
# tools/web/build.sh puts them beside the page of web/ that loads them.
function(coilgate_web_executable)
  add_executable(coilgate_web app/WebMain.cpp)
  set_target_properties(coilgate_web PROPERTIES OUTPUT_NAME coilgate SUFFIX ".js")
  target_link_libraries(coilgate_web PRIVATE coilgate_app)
  # The font keeps the packaged font's name: the game opens it by content, not by its ending.
  set(font "${COILGATE_WEB_FONT}")
  if(NOT font)
    set(font "${COILGATE_PACKAGED_FONT}")
  endif()
  set_property(TARGET coilgate_web APPEND PROPERTY LINK_DEPENDS "${font}")
  set(functions _main _coilgate_web_host_answer _coilgate_web_saves_ready _coilgate_web_state)
  list(JOIN functions "," exported)
  target_link_options(coilgate_web PRIVATE
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -lidbfs.js
    "-sEXPORTED_FUNCTIONS=${exported}" -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,UTF8ToString
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${font}@/assets/fonts/wqy-microhei.ttc")
endfunction()
