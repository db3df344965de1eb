# emberkeep_embed(<target> <function> FOLDER <folder> PATTERN <glob> DEPENDS <files>)
# Adds `AssetTable emberkeep::<function>()` to the target: every matching file below the folder, compressed.
# The folder is read at build time, once the files after DEPENDS are up to date.
find_program(BROTLI_PROGRAM brotli REQUIRED)

function(emberkeep_embed target function)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FOLDER;PATTERN" "DEPENDS")
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_asset_table.cmake)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DBROTLI=${BROTLI_PROGRAM} -DFOLDER=${arg_FOLDER} -DPATTERN=${arg_PATTERN}
            -DFUNCTION=${function} -DSOURCE=${source} -P ${script}
    DEPENDS ${script} ${arg_DEPENDS}
    COMMENT "Compressing ${function}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
