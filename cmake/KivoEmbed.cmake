# kivo_embed(<target> <symbol> <file>)
# Compiles <file> into <target> as
#   extern const unsigned char <symbol>[]; extern const std::size_t <symbol>Size;
# (namespace kivo::embedded), byte for byte, regenerated when the file changes.
function(kivo_embed target symbol file)
    get_filename_component(abs "${file}" ABSOLUTE)
    set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp")
    add_custom_command(
        OUTPUT "${out}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${abs} -DOUTPUT=${out} -DSYMBOL=${symbol}
                -P "${CMAKE_SOURCE_DIR}/cmake/KivoEmbedFile.cmake"
        DEPENDS "${abs}" "${CMAKE_SOURCE_DIR}/cmake/KivoEmbedFile.cmake"
        COMMENT "Embedding ${file}"
        VERBATIM)
    target_sources(${target} PRIVATE "${out}")
endfunction()
