# nlohmann/json for both builds, as the target corvanta_json. It is header-only, so the
# Windows cross build takes the same Debian headers; only their own folder is put on that
# build's include path, never the host's whole /usr/include.
find_path(CORVANTA_JSON_INCLUDE nlohmann/json.hpp
          PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(json_dir ${CMAKE_BINARY_DIR}/generated/json-include)
file(MAKE_DIRECTORY ${json_dir})
file(CREATE_LINK ${CORVANTA_JSON_INCLUDE}/nlohmann ${json_dir}/nlohmann SYMBOLIC)
add_library(corvanta_json INTERFACE)
target_include_directories(corvanta_json SYSTEM INTERFACE ${json_dir})
target_compile_definitions(corvanta_json INTERFACE JSON_USE_IMPLICIT_CONVERSIONS=0)
