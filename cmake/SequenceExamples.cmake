# The example sequence files of the external modem go into the "files"
# folder beside a program that reads them, unless that folder already holds
# its own (a user's edits are never overwritten).
function(zentavo_sequence_examples target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/examples/files
            -DDST=$<TARGET_FILE_DIR:${target}>/files
            -P ${PROJECT_SOURCE_DIR}/cmake/CopyMissing.cmake
    VERBATIM)
endfunction()
