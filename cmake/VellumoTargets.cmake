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
