# How test programs are compiled. Their own code is glue around the libraries under test, so it
# is compiled at WAVESHOT_TEST_OPTIMIZATION (the presets set -O1 for release and -O0 under the
# sanitizers, where instrumented optimisation is dearest) while the libraries keep the build
# type's level: the tests' compile time falls by a third to a half, and what they test is built
# as it ships.
set(WAVESHOT_TEST_OPTIMIZATION "" CACHE STRING
    "Optimisation flag for test programs' own code (e.g. -O1); empty keeps the build type's")

function(waveshot_test_program target)
  waveshot_unity_tests(${target})
  if(WAVESHOT_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE ${WAVESHOT_TEST_OPTIMIZATION})
  endif()
endfunction()
