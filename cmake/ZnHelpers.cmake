# zn_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest program per folder of tests; every case is registered with CTest.
# Tests run headless, with the repo's fontconfig; every program runs on a home
# and a root for the suite's mapped Windows paths of its own (tests/support).
function(zn_add_test name)
  cmake_parse_arguments(ZT "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ZT_SOURCES})
  target_link_libraries(${name} PRIVATE ${ZT_LIBS} zn_test_main)
  target_compile_definitions(${name} PRIVATE
    ZN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Tests of a label take its lock: the word processor's ("office") run one at a
  # time. The labels go before the environment, whose list the discovery splits.
  set(zn_labels "")
  if(ZT_LABELS)
    set(zn_labels LABELS "${ZT_LABELS}" RESOURCE_LOCK "${ZT_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${zn_labels}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tests/fonts/fonts.conf")
endfunction()

# zn_add_library(<name> <SHARED|STATIC> SOURCES ... PUBLIC_LIBS ... PRIVATE_LIBS ...)
function(zn_add_library name kind)
  cmake_parse_arguments(ZL "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} ${kind} ${ZL_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} PUBLIC ${ZL_PUBLIC_LIBS} PRIVATE ${ZL_PRIVATE_LIBS})
endfunction()
