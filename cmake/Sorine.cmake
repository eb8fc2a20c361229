# sorine_library(<name> [DEPS <targets>...])
# One static library per source folder, made of every .cpp in it (and in its src/ and sdl/
# subfolders, when present). The include root is the repository, so headers are named by
# their path: "game/engine/pack_file.h", "platform/win32.h".
function(sorine_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  # A folder's main.cpp is its program, never part of its library.
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# sorine_test(<folder> DEPS <targets>...)
# One GoogleTest executable per test folder, made of every .cpp in it.
function(sorine_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  string(REPLACE "/" "_" tname "test_${folder}")
  add_executable(${tname} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
  target_link_libraries(${tname} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${tname} PRIVATE
    SORINE_TEST_OUT_DIR="${SORINE_OUT_DIR}"
    SORINE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set(props ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${tname} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()
