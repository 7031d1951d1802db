# Run after each build of the test program: writes one ctest test per GoogleTest suite, so the
# whole-game replays a suite shares (in SetUpTestSuite) run once, in the suite's one process.
# Usage: cmake -DEXE=<test program> -DOUT=<file to write> -P suites.cmake
execute_process(COMMAND "${EXE}" --gtest_list_tests OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed: ${status}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_]+)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script
           "add_test(${suite} [==[${EXE}]==] --gtest_filter=${suite}.*)\n"
           "set_tests_properties(${suite} PROPERTIES ENVIRONMENT "
           "\"SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy\")\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
