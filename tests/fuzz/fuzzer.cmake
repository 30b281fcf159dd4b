# stockade-fuzz, which the preset "fuzz" adds to a sanitized build. Only the protocol and the session are compiled
# anew, with coverage; the compiler cache has the layers beneath from the preset "sanitize".

file(GLOB runtimes /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a)
if(NOT runtimes)
  message(FATAL_ERROR "libFuzzer is missing; it comes with Clang's run-time libraries")
endif()
list(GET runtimes -1 libfuzzer)

foreach(layer protocol session)
  target_compile_options(${layer} PRIVATE -O1 -fsanitize-coverage=trace-pc,trace-cmp)
  set_target_properties(${layer} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
endforeach()

add_executable(stockade-fuzz fuzz/main.cpp fuzz/sample_bodies.cpp)
target_compile_options(stockade-fuzz PRIVATE -O1)
target_link_libraries(stockade-fuzz PRIVATE session platform_support ${libfuzzer})
target_link_options(stockade-fuzz PRIVATE LINKER:--wrap=__sanitizer_cov_trace_pc)
