# The web build: the same engine, game, content and renderer compiled by Emscripten, played through the browser
# front end in src/app/web. Configure with `emcmake cmake -S . -B build-web -G Ninja` (scripts/web.sh does).

# Debian's header-only libraries come in through a folder of links: the whole of /usr/include would hide
# Emscripten's own system headers.
set(WEB_INCLUDE_LINKS "${CMAKE_BINARY_DIR}/include-links")
file(MAKE_DIRECTORY "${WEB_INCLUDE_LINKS}")
foreach(header_folder glm nlohmann fmt spdlog stb)
    if(NOT EXISTS "/usr/include/${header_folder}")
        message(FATAL_ERROR "/usr/include/${header_folder} not found: bash scripts/install-deps.sh installs it")
    endif()
    file(CREATE_LINK "/usr/include/${header_folder}" "${WEB_INCLUDE_LINKS}/${header_folder}" SYMBOLIC)
endforeach()

# The front end's fonts and the game's assets are preloaded into the page's file system at the paths the
# native build reads them from.
set(WEB_FONT_FOLDER /usr/share/fonts/truetype)
set(WEB_FONT_PRELOADS)
foreach(font dejavu/DejaVuSans.ttf dejavu/DejaVuSans-Bold.ttf comfortaa/Comfortaa-Bold.ttf
        font-awesome/fontawesome-webfont.ttf)
    if(NOT EXISTS "${WEB_FONT_FOLDER}/${font}")
        message(FATAL_ERROR "${WEB_FONT_FOLDER}/${font} not found: bash scripts/install-deps.sh installs its package")
    endif()
    list(APPEND WEB_FONT_PRELOADS "--preload-file=${WEB_FONT_FOLDER}/${font}@${WEB_FONT_FOLDER}/${font}")
endforeach()

file(GLOB_RECURSE WEB_SOURCES CONFIGURE_DEPENDS
    src/platform/*.cpp src/data/*.cpp src/run/*.cpp src/meta/*.cpp src/services/*.cpp src/camera/*.cpp
    src/content/*.cpp src/render/*.cpp src/app/*.cpp)
# Native only: SQLite, the HTTP client, EGL, SDL and the command line. The web front end brings its own store and
# a remote-settings source without HTTP; worker queues run their work in place on a page, which has no threads.
list(FILTER WEB_SOURCES EXCLUDE REGEX
    "/src/platform/(SqliteStore|services/remote/HttpConfigBackend)\\.cpp$")
list(FILTER WEB_SOURCES EXCLUDE REGEX "/src/render/OffscreenContext\\.cpp$")
list(FILTER WEB_SOURCES EXCLUDE REGEX "/src/app/(Desktop[A-Za-z]*|main)\\.cpp$")

set(WEB_PAGE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/src/app/web/page")
add_executable(frimblo_web ${WEB_SOURCES})
set_target_properties(frimblo_web PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_include_directories(frimblo_web PRIVATE src)
target_include_directories(frimblo_web SYSTEM PRIVATE "${WEB_INCLUDE_LINKS}")
target_compile_definitions(frimblo_web PRIVATE GLM_FORCE_XYZW_ONLY FMT_HEADER_ONLY FRIMBLO_ASSETS_DIR="/assets"
    FRIMBLO_VERSION="${PROJECT_VERSION}")
target_compile_options(frimblo_web PRIVATE -fexceptions -Wno-deprecated-experimental-coroutine)
target_link_options(frimblo_web PRIVATE
    -fexceptions
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web -sMINIFY_HTML=0
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free
    -lopenal
    "--shell-file=${WEB_PAGE_DIR}/shell.html"
    "--preload-file=${CMAKE_CURRENT_SOURCE_DIR}/assets@/assets"
    ${WEB_FONT_PRELOADS})
set_property(TARGET frimblo_web APPEND PROPERTY LINK_DEPENDS "${WEB_PAGE_DIR}/shell.html")

# The installable app's manifest and icons sit beside the page.
file(GLOB WEB_PAGE_FILES CONFIGURE_DEPENDS "${WEB_PAGE_DIR}/*.webmanifest" "${WEB_PAGE_DIR}/*.png")
foreach(page_file ${WEB_PAGE_FILES})
    get_filename_component(page_file_name "${page_file}" NAME)
    configure_file("${page_file}" "${CMAKE_BINARY_DIR}/${page_file_name}" COPYONLY)
endforeach()
