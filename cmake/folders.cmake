# Sources are found, not listed. To keep a cold build short, the files of one folder are compiled a few at a time in
# one unit, on top of a precompiled header of the standard and header-only libraries. Names in an unnamed namespace
# must therefore be unique within their folder.
set(files_per_unit 8)

file(CONFIGURE OUTPUT precompiled.cpp CONTENT "")
add_library(precompiled STATIC ${PROJECT_BINARY_DIR}/precompiled.cpp)
target_link_libraries(precompiled PUBLIC fmt::fmt glm::glm nlohmann_json::nlohmann_json Threads::Threads)
target_precompile_headers(precompiled PRIVATE
  <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <coroutine> <deque> <filesystem> <functional> <map>
  <memory> <mutex> <optional> <random> <set> <span> <sstream> <stop_token> <string> <thread> <unordered_map>
  <unordered_set> <variant> <vector> <fmt/format.h> <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)

# Gives `target` every source under `folder` except main.cpp.
function(target_folder target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_BINARY_DIR}/precompiled.cpp)
  endif()
  foreach(source ${sources})
    cmake_path(GET source PARENT_PATH unit)
    cmake_path(RELATIVE_PATH unit BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    string(MAKE_C_IDENTIFIER ${unit} unit)
    list(LENGTH files_of_${unit} position)
    list(APPEND files_of_${unit} ${source})
    math(EXPR batch "${position} / ${files_per_unit}")
    set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${unit}_${batch})
  endforeach()
  target_sources(${target} PRIVATE ${sources})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  target_precompile_headers(${target} REUSE_FROM precompiled)
endfunction()

# add_folder(<target> <folder> [PUBLIC libraries...] [PRIVATE libraries...]): a library of the folder's sources.
function(add_folder target folder)
  add_library(${target} STATIC)
  target_folder(${target} ${folder})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(${target} ${ARGN})
endfunction()

# add_program(<target> <folder> libraries...): a program of the folder's main.cpp.
function(add_program target folder)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/main.cpp)
    add_executable(${target} ${folder}/main.cpp)
    target_link_libraries(${target} PRIVATE ${ARGN})
  endif()
endfunction()
