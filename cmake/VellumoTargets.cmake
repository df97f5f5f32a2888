# Shared compile settings and the one-static-library-per-folder helper.
add_library(vellumo_options INTERFACE)
target_compile_features(vellumo_options INTERFACE cxx_std_20)
target_compile_options(vellumo_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
if(VELLUMO_SANITIZE)
  target_compile_options(vellumo_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vellumo_options INTERFACE -fsanitize=address,undefined)
endif()

# vellumo_folder_library(<target> <folder> [DEPS ...]): every .cpp/.h in the folder.
function(vellumo_folder_library target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC vellumo_options ${ARG_DEPS})
endfunction()

# vellumo_forbid_widgets(<target> <folder>): building the target fails while a source of the folder
# includes a widget header (cmake/ForbidWidgets.cmake). The check runs again when a source changes.
function(vellumo_forbid_widgets target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  set(script ${PROJECT_SOURCE_DIR}/cmake/ForbidWidgets.cmake)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_forbid_widgets.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DQT_HEADERS=${VELLUMO_QT_HEADERS} -P ${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${script}
    COMMENT "Checking that ${folder} includes no widget header"
    VERBATIM)
  add_custom_target(${target}_forbid_widgets DEPENDS ${stamp})
  add_dependencies(${target} ${target}_forbid_widgets)
endfunction()
