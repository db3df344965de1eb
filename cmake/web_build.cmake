# emberkeep_web_build(<variable>): builds the front end into web/dist whenever one of its sources changes.
# The variable receives the file to depend on.
function(emberkeep_web_build variable)
  set(web ${PROJECT_SOURCE_DIR}/web)
  file(GLOB settings CONFIGURE_DEPENDS ${web}/index.html ${web}/*.json ${web}/*.ts)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${web}/src/* ${web}/public/*)
  add_custom_command(
    OUTPUT ${web}/dist/index.html
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/setup-web
    COMMAND npm run --silent build
    WORKING_DIRECTORY ${web}
    DEPENDS ${settings} ${sources}
    COMMENT "Building the front end"
    VERBATIM)
  set(${variable} ${web}/dist/index.html PARENT_SCOPE)
endfunction()
