# The web build's two programs. The page: crossway.js, crossway.wasm and crossway.data (the
# fonts), beside the page's own files from web/. And the same program as the native one for
# node, which plays headless with the real file system (seeded reports, benchmarks).
set(web_gl -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1 -lopenal)
set(web_memory -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)

target_link_options(crossway PRIVATE ${web_gl} ${web_memory} -sENVIRONMENT=node -sNODERAWFS=1
                    -sEXIT_RUNTIME=1)

set(page_dir ${CMAKE_BINARY_DIR}/page)
set(page_fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
               /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
# The page carries only what the renderer reads of them: the outlines and metrics of printable
# ASCII and Latin-1, without hinting (unused): 16 KB a font instead of 750.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(page_data)
set(page_subsets)
foreach(font ${page_fonts})
  get_filename_component(name ${font} NAME)
  set(subset ${CMAKE_BINARY_DIR}/page-fonts/${name})
  add_custom_command(OUTPUT ${subset}
                     COMMAND ${PYFTSUBSET} ${font} --unicodes=U+0020-007E,U+00A0-00FF --no-hinting
                             --layout-features= --output-file=${subset}
                     DEPENDS ${font} VERBATIM)
  list(APPEND page_subsets ${subset})
  # At the path the renderer looks for it.
  list(APPEND page_data "SHELL:--preload-file ${subset}@${font}")
endforeach()
add_custom_target(crossway_page_fonts DEPENDS ${page_subsets})
add_executable(crossway_page app/web_main.cpp)
add_dependencies(crossway_page crossway_page_fonts)
target_link_libraries(crossway_page PRIVATE crossway_app crossway_warnings)
set_target_properties(crossway_page PROPERTIES OUTPUT_NAME crossway RUNTIME_OUTPUT_DIRECTORY ${page_dir})
target_link_options(crossway_page PRIVATE ${web_gl} ${web_memory} -sENVIRONMENT=web -lidbfs.js
                    -sEXPORTED_RUNTIME_METHODS=FS,ccall,cwrap
                    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/web/pre.js" ${page_data})
set_property(TARGET crossway_page APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/pre.js
             ${page_subsets})
# The page's own files, next to what the compiler wrote.
file(GLOB page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*.html ${PROJECT_SOURCE_DIR}/web/*.js
     ${PROJECT_SOURCE_DIR}/web/*.webmanifest ${PROJECT_SOURCE_DIR}/web/*.css)
list(FILTER page_files EXCLUDE REGEX "/pre\\.js$")
# Copied whenever one changes, not only when the program is linked again.
set(page_copies)
foreach(file ${page_files})
  get_filename_component(name ${file} NAME)
  add_custom_command(OUTPUT ${page_dir}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy ${file} ${page_dir}/${name}
                     DEPENDS ${file} VERBATIM)
  list(APPEND page_copies ${page_dir}/${name})
endforeach()
add_custom_target(crossway_page_files DEPENDS ${page_copies})
add_dependencies(crossway_page crossway_page_files)
