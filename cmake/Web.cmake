# The web build (emscripten, configured by scripts/build-web.sh). The libraries
# the native build finds on the system come from TC_WEB_DEPS, built for the web
# from the same Debian sources, under the target names the native finds give,
# so src/ links them the same way on both.
set(TC_WEB_DEPS "" CACHE PATH "Folder of the web builds of SDL2, SDL2_mixer, Bullet, SQLite and stb")
set(TC_WEB_ASSETS "" CACHE PATH "The native build's assets folder, packed into the page's data file")
if(NOT IS_DIRECTORY "${TC_WEB_DEPS}" OR NOT IS_DIRECTORY "${TC_WEB_ASSETS}")
  message(FATAL_ERROR "The web build is made by scripts/build-web.sh (TC_WEB_DEPS and TC_WEB_ASSETS)")
endif()

# <name> <folder glob under TC_WEB_DEPS> <include subfolders (/ for include itself)> <libraries>
function(tc_web_import name pattern includes libs)
  file(GLOB dir LIST_DIRECTORIES true "${TC_WEB_DEPS}/${pattern}")
  list(LENGTH dir n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "No single ${pattern} in ${TC_WEB_DEPS}")
  endif()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(incs "")
  foreach(i ${includes})
    list(APPEND incs "${dir}/include${i}")
  endforeach()
  set(paths "")
  foreach(l ${libs})
    list(APPEND paths "${dir}/lib/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${incs}" INTERFACE_LINK_LIBRARIES "${paths}")
endfunction()

tc_web_import(PkgConfig::SDL2 "SDL2-[0-9]*" "/;/SDL2" SDL2)
tc_web_import(PkgConfig::SDL2_MIXER "SDL2_mixer-[0-9]*" "/;/SDL2" SDL2_mixer)
tc_web_import(PkgConfig::BULLET "bullet-[0-9]*" "/bullet" "BulletDynamics;BulletCollision;LinearMath")
tc_web_import(SQLite::SQLite3 "sqlite-[0-9]*" "/" sqlite3)

# Header-only libraries come from the system's headers, one folder each, so the
# rest of /usr/include (the host's C library) stays out of the web build.
set(host_include ${PROJECT_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${host_include})
foreach(h glm nlohmann stb)
  file(CREATE_LINK /usr/include/${h} ${host_include}/${h} SYMBOLIC)
endforeach()
file(GLOB stb_dir LIST_DIRECTORIES true "${TC_WEB_DEPS}/stb-*")
add_library(PkgConfig::STB INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::STB PROPERTIES INTERFACE_LINK_LIBRARIES "${stb_dir}/lib/libstb.a")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
# GL is the browser's WebGL 2, linked by emscripten itself.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
# One thread on the page: work that would go to a thread runs on the frame,
# and HTTP goes through the browser's fetch (HttpWorkerWeb.cpp), not cpp-httplib.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED GLOBAL)

# The compiler's C++ library predates a few C++20 headers; cmake/web/include
# fills them in. Exceptions are caught (data loaders report bad files).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web/include ${host_include})
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# The page: <target>.js, .wasm and .data (the packed assets) beside index.html.
# Emscripten's own page is not used; src/app/web/index.html is ours.
function(tc_web_page target)
  # What SDL's audio calls in the page (it resumes the sound at a touch); in a
  # file, as a "$" does not pass the build tool's quoting.
  file(WRITE ${PROJECT_BINARY_DIR}/sdl-page-functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
  set(pre_js ${PROJECT_SOURCE_DIR}/src/platform/store/persist.js)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" LINK_DEPENDS "${pre_js}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -lidbfs.js
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/sdl-page-functions.json
    --pre-js ${pre_js}
    --preload-file ${TC_WEB_ASSETS}@/assets)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/src/app/web/index.html $<TARGET_FILE_DIR:${target}>/index.html)
endfunction()
