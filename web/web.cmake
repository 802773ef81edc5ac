# The browser edition: the same program on the web backend of the platform layer,
# built with Emscripten (scripts/web.sh configures it into build-web/). Included by
# the top-level CMakeLists.txt when the compiler is Emscripten, instead of Qt.
include(${CMAKE_SOURCE_DIR}/src/platform/sources.cmake)
set(ZELT_PLATFORM_FILES)
foreach(f IN LISTS PLATFORM_SOURCES)
  list(APPEND ZELT_PLATFORM_FILES ${CMAKE_SOURCE_DIR}/src/platform/${f})
endforeach()
foreach(f IN LISTS PLATFORM_WEB_SOURCES)
  list(APPEND ZELT_PLATFORM_FILES ${CMAKE_SOURCE_DIR}/src/platform/web/${f})
endforeach()
add_library(zelt_platform STATIC ${ZELT_PLATFORM_FILES})
target_include_directories(zelt_platform PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web)
target_link_libraries(zelt_platform PUBLIC zelt_model)

add_library(zelt_ui STATIC ${ZELT_UI_SOURCES})
target_link_libraries(zelt_ui PUBLIC zelt_platform zelt_model)

# The page is built for size: the windows at -Oz, the model (the photon tick) at -O2.
# Its code catches no exceptions: every call that could unwind would otherwise go
# through the page's script and be instrumented for Asyncify, a third of the wasm.
target_compile_options(zelt_model PRIVATE -O2)
target_compile_options(zelt_platform PRIVATE -O2)
target_compile_options(zelt_ui PRIVATE -Oz)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/shell/dib_image.cpp ${CMAKE_SOURCE_DIR}/src/shell/picture_step.cpp
  ${CMAKE_SOURCE_DIR}/src/shell/main_window.cpp TARGET_DIRECTORY zelt_ui PROPERTIES COMPILE_OPTIONS -O2)

# Long doubles print with all their digits (the numbers shown are rounded from them).
# Modal loops return their answer synchronously: Asyncify lets the loop sleep and
# give the page its turn in the middle of a dialog, from any static web server. (The
# tests under Node instrument every function; the page, below, only those that need it.)
set(ZELT_WEB_LINK -sPRINTF_LONG_DOUBLE=1 -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
  -sTOTAL_STACK=1048576)

# Asyncify for the page only where the program can pause: the functions that can be
# on the stack at a sleep, found by following the calls of the same program linked
# without Asyncify (web/asyncify_list.py). Every other function stays as it is, a
# quarter of the wasm. The page's program is linked with its function names, checked
# to have every one of those functions instrumented, and then loses the names.
# It is linked at -Os, not -Oz: at -Oz the C library's memcpy, memmove, memset and
# memcmp go one byte at a time, and the first frame alone copies and fills a few
# megabytes of pixels (5 ms of it; the -Os library costs 7 KB of gzip).
# The link's optimizer inlines a function called from one place only up to a modest
# size, not whatever its size: the browser compiles each function of the wasm when it
# is first called, the whole of it, and main(), the page's loop and its drawing had
# grown to functions of 13 to 68 KB, much of them never run (main() held every mode of
# the command line). Before the first frame the browser compiled 212 KB, 135 KB after.
set(ZELT_PAGE_LINK -sPRINTF_LONG_DOUBLE=1 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576 -Os -sENVIRONMENT=web
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=100
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js" -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString)
add_executable(photometry_calls ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
target_link_libraries(photometry_calls PRIVATE zelt_ui)
target_link_options(photometry_calls PRIVATE ${ZELT_PAGE_LINK} --profiling-funcs)
set_target_properties(photometry_calls PROPERTIES LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js")
# The list's file name holds no dot: Emscripten reads dots in its settings as blanks.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/asyncify_functions
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/web/asyncify_list.py list
    ${CMAKE_BINARY_DIR}/photometry_calls.wasm ${CMAKE_BINARY_DIR}/asyncify_functions
  DEPENDS photometry_calls ${CMAKE_SOURCE_DIR}/web/asyncify_list.py
  COMMENT "Finding the functions that can be on the stack at a pause")
add_custom_target(asyncify_list DEPENDS ${CMAKE_BINARY_DIR}/asyncify_functions)
find_program(ZELT_WASM_OPT wasm-opt REQUIRED)

add_executable(photometry ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
target_link_libraries(photometry PRIVATE zelt_ui)
add_dependencies(photometry asyncify_list)
# The data of the page: what the program reads, without the 256-colour pictures (a
# page has no palette, so the 16-colour ones are shown) or the field notes. What the
# first frame does not need (the title picture, the help texts, the star fields)
# follows it: web/build_page.py puts those files beside the page, and the page
# fetches them once its first frame is shown, holding input until they are there.
target_link_options(photometry PRIVATE ${ZELT_PAGE_LINK} "SHELL:--extern-pre-js ${CMAKE_SOURCE_DIR}/web/compile_hint.js" -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_ONLY=[\"@asyncify_functions\"]" --profiling-funcs
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--exclude-file */zeltlogo.bmp" "SHELL:--exclude-file */cygnalab.bmp" "SHELL:--exclude-file */*.md"
  "SHELL:--exclude-file */cygnal16.bmp" "SHELL:--exclude-file */*.hlp" "SHELL:--exclude-file */*.DAT")
set_target_properties(photometry PROPERTIES LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${CMAKE_SOURCE_DIR}/web/compile_hint.js;${CMAKE_BINARY_DIR}/asyncify_functions")
add_custom_command(TARGET photometry POST_BUILD
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/web/asyncify_list.py check ${CMAKE_BINARY_DIR}/photometry.wasm
  COMMAND ${ZELT_WASM_OPT} --strip-debug --strip-producers --mvp-features ${CMAKE_BINARY_DIR}/photometry.wasm
    -o ${CMAKE_BINARY_DIR}/photometry.wasm
  VERBATIM)

# The page itself: our own HTML and scripts beside the program, its icons, the
# service worker, and the compressed copies of every file.
add_custom_target(page ALL
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/web/build_page.py ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
  COMMENT "Putting the page together")
add_dependencies(page photometry)

if(ZELT_BUILD_TESTS)
  # The tests that need no desktop window, compiled to wasm and run under Node on
  # the host's files. Those written against Qt itself stay desktop-only.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  enable_testing()
  # The tests throw through the program's code (failed scripts, fatal errors, out of
  # memory): their own copy of it catches exceptions, as the desktop's does.
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -fexceptions)
  endforeach()
  get_target_property(model_sources zelt_model SOURCES)
  add_library(zelt_test_model STATIC ${model_sources})
  target_include_directories(zelt_test_model PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(zelt_test_model PUBLIC ZELT_DEFAULT_PASSWORD="${DEFAULT_PASSWORD}")
  add_library(zelt_test_platform STATIC ${ZELT_PLATFORM_FILES})
  target_include_directories(zelt_test_platform PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web)
  target_link_libraries(zelt_test_platform PUBLIC zelt_test_model)
  add_library(zelt_test_ui STATIC ${ZELT_UI_SOURCES})
  target_link_libraries(zelt_test_ui PUBLIC zelt_test_platform zelt_test_model)
  add_library(zelt_test_main STATIC ${CMAKE_SOURCE_DIR}/tests/test_main.cpp)
  target_link_libraries(zelt_test_main PUBLIC zelt_test_ui gtest gmock)
  foreach(t zelt_test_model zelt_test_platform zelt_test_ui zelt_test_main)
    target_compile_options(${t} PUBLIC -fexceptions)
  endforeach()
  target_link_options(zelt_test_main PUBLIC -fexceptions)
  target_include_directories(zelt_test_main PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(zelt_test_main PUBLIC ZELT_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    ZELT_DATA="${CMAKE_SOURCE_DIR}/data" ZELT_TEST_VERSION="${PROJECT_VERSION}"
    mallinfo2=mallinfo)  # Emscripten's allocator has only the older mallinfo (same fields)
  file(GLOB test_folders LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
  set(ZELT_DESKTOP_ONLY_TESTS)
  foreach(dir IN LISTS test_folders)
    if(NOT IS_DIRECTORY ${dir})
      continue()
    endif()
    get_filename_component(folder ${dir} NAME)
    file(GLOB candidates CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(test_sources)
    foreach(src IN LISTS candidates)
      file(READ ${src} text)
      # Qt's own widgets, or a comparison with what Qt draws.
      if(text MATCHES "#include <Q" OR text MATCHES "platform/qt/" OR src MATCHES "glyph_table_test")
        list(APPEND ZELT_DESKTOP_ONLY_TESTS ${folder}/${src})
      else()
        list(APPEND test_sources ${src})
      endif()
    endforeach()
    if(test_sources)
      add_executable(test_${folder} ${test_sources})
      target_link_libraries(test_${folder} PRIVATE zelt_test_main)
      target_link_options(test_${folder} PRIVATE ${ZELT_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
        "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/test/node_pre.js")
      set_target_properties(test_${folder} PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/test/node_pre.js)
      add_test(NAME wasm_${folder} COMMAND node --no-experimental-fetch --stack-size=8000 $<TARGET_FILE:test_${folder}>)
      set_tests_properties(wasm_${folder} PROPERTIES TIMEOUT 600)
    endif()
  endforeach()
  message(STATUS "Desktop-only tests: ${ZELT_DESKTOP_ONLY_TESTS}")
endif()

if(ZELT_BUILD_BENCH)
  # The photometer's benchmarks in wasm (run with node), for the figures of the
  # soft-float long double against the desktop's.
  add_executable(photometer_bench_wasm ${CMAKE_SOURCE_DIR}/bench/photometer_bench.cpp)
  target_include_directories(photometer_bench_wasm PRIVATE ${CMAKE_SOURCE_DIR}/bench/wasm)
  target_link_libraries(photometer_bench_wasm PRIVATE zelt_model)
  target_link_options(photometer_bench_wasm PRIVATE -O2 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
endif()
