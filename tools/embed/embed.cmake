# Compiles the built page (dist/) and the configuration (config/) into plinvoro_core.
add_executable(embed_files ${CMAKE_SOURCE_DIR}/tools/embed/embed.cpp)
target_link_libraries(embed_files PRIVATE ZLIB::ZLIB)
target_compile_options(embed_files PRIVATE -O2)

set(PLINVORO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(GLOB_RECURSE PLINVORO_DIST_FILES CONFIGURE_DEPENDS ${PLINVORO_DIST_DIR}/*)
add_custom_command(
  OUTPUT ${PLINVORO_GENERATED_DIR}/embedded_assets.cpp
  COMMAND embed_files assets ${PLINVORO_GENERATED_DIR}/embedded_assets.cpp ${PLINVORO_DIST_DIR}
  DEPENDS embed_files ${PLINVORO_DIST_FILES}
  COMMENT "Embedding the built page"
  VERBATIM)

set(PLINVORO_CONFIG_FILES ${CMAKE_SOURCE_DIR}/config/app.json ${CMAKE_SOURCE_DIR}/config/permissions.json)
add_custom_command(
  OUTPUT ${PLINVORO_GENERATED_DIR}/config_data.cpp
  COMMAND embed_files text ${PLINVORO_GENERATED_DIR}/config_data.cpp
          kAppJson=${CMAKE_SOURCE_DIR}/config/app.json
          kPermissionsJson=${CMAKE_SOURCE_DIR}/config/permissions.json
  DEPENDS embed_files ${PLINVORO_CONFIG_FILES}
  COMMENT "Embedding the configuration"
  VERBATIM)

target_sources(plinvoro_core PRIVATE
  ${PLINVORO_GENERATED_DIR}/embedded_assets.cpp ${PLINVORO_GENERATED_DIR}/config_data.cpp)
