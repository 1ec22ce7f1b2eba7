cmake_minimum_required(VERSION 3.25)
# Fails when a header every component includes pulls in the JSON library: the field codecs
# keep JSON behind forward declarations so that game files compile quickly.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<repo> -P light_headers.cmake
set(headers engine/core/component.h engine/core/reflection.h engine/core/reflection_builder.h
            engine/core/method_binding.h engine/core/world.h engine/ui/ui_event.h)
foreach(h IN LISTS headers)
  execute_process(COMMAND ${CXX} -std=c++20 -x c++ -M -I${SOURCE_DIR} ${SOURCE_DIR}/${h}
                  OUTPUT_VARIABLE deps ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${h} does not compile on its own:\n${err}")
  endif()
  if(deps MATCHES "nlohmann/json.hpp")
    message(FATAL_ERROR "${h} pulls in nlohmann/json.hpp; include engine/core/field_json.h only where JSON is read")
  endif()
endforeach()
