# Sanitizer builds, off by default. QV_SANITIZE builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer (g++ or clang) to run the
# tests under them; QV_FUZZ also builds the libFuzzer targets of tests/fuzz
# and needs clang (scripts/fuzz.sh configures such a build). QV_TSAN builds
# with ThreadSanitizer to check the engine's computations on several threads
# (scripts/tsan.sh).
option(QV_TSAN "Build with ThreadSanitizer" OFF)
option(QV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QV_FUZZ "Build the libFuzzer targets (clang; implies QV_SANITIZE)" OFF)

if(QV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QV_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(QV_SANITIZE OR QV_FUZZ)
  # float-cast-overflow is not part of g++'s "undefined" group.
  set(QV_SANITIZE_FLAGS -fsanitize=address,undefined,float-cast-overflow
      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${QV_SANITIZE_FLAGS})
  add_link_options(${QV_SANITIZE_FLAGS})
endif()
if(QV_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(QV_TSAN)
  if(QV_SANITIZE OR QV_FUZZ)
    message(FATAL_ERROR "QV_TSAN cannot be combined with QV_SANITIZE or QV_FUZZ")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
