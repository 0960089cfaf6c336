# Compiler launcher, linker, warnings and sanitizers for every target of the suite.
option(SUITE_WERROR "Treat warnings as errors" OFF)
option(SUITE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SUITE_TSAN "Build with ThreadSanitizer" OFF)

if(SUITE_SANITIZE AND SUITE_TSAN)
  message(FATAL_ERROR "SUITE_SANITIZE and SUITE_TSAN cannot be combined")
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

add_compile_options(-Wall -Wextra)
if(SUITE_WERROR)
  add_compile_options(-Werror)
endif()

if(SUITE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # GCC 12 reports bounds it cannot prove once the sanitizers instrument the code; the sanitizers check them.
  add_compile_options(-Wno-array-bounds -Wno-stringop-overflow)
elseif(SUITE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Prefix for programs the build itself runs (picture painters): offscreen Qt, and a sanitizer build's
# reports about uninstrumented Qt never stop the build.
set(SUITE_BUILD_TOOL_ENV ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=exitcode=0
    ASAN_OPTIONS=detect_leaks=0)
