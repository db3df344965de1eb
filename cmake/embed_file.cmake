# emberkeep_embed_file(<target> <function> FILE <file> DEPENDS <targets or files>)
# Adds `std::span<const unsigned char> emberkeep::<function>()` to the target: the file's bytes, unchanged.
# The file is read at build time, once what DEPENDS names is up to date.
function(emberkeep_embed_file target function)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "FILE" "DEPENDS")
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_byte_array.cmake)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DFILE=${arg_FILE} -DFUNCTION=${function} -DSOURCE=${source} -P ${script}
    DEPENDS ${script} ${arg_FILE} ${arg_DEPENDS}
    COMMENT "Embedding ${function}"
    VERBATIM)
  target_sources(${target} PRIVATE ${source})
endfunction()
