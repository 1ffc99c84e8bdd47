# Copies the sample catalogues into the ready directory where they are not there yet, so a
# catalogue the user edited there is never overwritten by a rebuild.
# cmake -DFROM=dir -DTO=dir -P copy_catalogues.cmake
foreach(name OBJECTS.DAT OBSERVER.DAT)
  if(NOT EXISTS "${TO}/${name}" AND EXISTS "${FROM}/${name}")
    file(COPY "${FROM}/${name}" DESTINATION "${TO}")
  endif()
endforeach()
