# cmake -DSRC=DIR -DDST=DIR -P CopyMissing.cmake: copies the files of SRC
# that DST does not have yet.
file(GLOB files "${SRC}/*")
file(MAKE_DIRECTORY "${DST}")
foreach(f ${files})
  get_filename_component(name "${f}" NAME)
  if(NOT EXISTS "${DST}/${name}")
    file(COPY "${f}" DESTINATION "${DST}")
  endif()
endforeach()
