# Builds the interface with Vite and compresses its files into a generated
# source that the executable links.
set(ORVANE_RENDERER_DIR ${CMAKE_SOURCE_DIR}/renderer)
if(ORVANE_RENDERER_DIST)
  set(ORVANE_DIST_DIR ${ORVANE_RENDERER_DIST})
  set(ORVANE_DIST_STAMP ${ORVANE_RENDERER_DIST}/index.html)
else()
  set(ORVANE_DIST_DIR ${CMAKE_BINARY_DIR}/renderer-dist)
  set(ORVANE_DIST_STAMP ${ORVANE_DIST_DIR}/.stamp)
  file(GLOB_RECURSE ORVANE_RENDERER_INPUTS CONFIGURE_DEPENDS
    ${ORVANE_RENDERER_DIR}/*.ts ${ORVANE_RENDERER_DIR}/*.tsx ${ORVANE_RENDERER_DIR}/*.css
    ${ORVANE_RENDERER_DIR}/*.html ${ORVANE_RENDERER_DIR}/*.png ${ORVANE_RENDERER_DIR}/*.json
    ${ORVANE_RENDERER_DIR}/*.mjs ${ORVANE_RENDERER_DIR}/*.js)
  list(FILTER ORVANE_RENDERER_INPUTS EXCLUDE REGEX "/node_modules/|\\.test\\.tsx?$")
  add_custom_command(
    OUTPUT ${ORVANE_DIST_STAMP}
    COMMAND ${CMAKE_COMMAND} -E env ORVANE_API_URL=${ORVANE_API_URL} ORVANE_RELEASE=${ORVANE_RELEASE_BUILD}
            ORVANE_OUT_DIR=${ORVANE_DIST_DIR}
            npm run --silent build
    COMMAND ${CMAKE_COMMAND} -E touch ${ORVANE_DIST_STAMP}
    WORKING_DIRECTORY ${ORVANE_RENDERER_DIR}
    DEPENDS ${ORVANE_RENDERER_INPUTS}
    COMMENT "Building the interface"
    VERBATIM)
endif()

add_executable(orvane-embed tools/embed_assets.cpp)
target_link_libraries(orvane-embed PRIVATE PkgConfig::ZSTD)

set(ORVANE_EMBEDDED_ASSETS_CPP ${CMAKE_BINARY_DIR}/embedded_assets.cpp)
add_custom_command(
  OUTPUT ${ORVANE_EMBEDDED_ASSETS_CPP}
  COMMAND orvane-embed ${ORVANE_DIST_DIR} ${ORVANE_EMBEDDED_ASSETS_CPP}
  DEPENDS orvane-embed ${ORVANE_DIST_STAMP}
  COMMENT "Compressing the interface into the executable"
  VERBATIM)
