cmake_minimum_required(VERSION 3.22)
# Applies the patches of a Debian packaging tarball, in the order of its series file, to the source tree in
# the working directory. Arguments: -DDEBIAN_TARBALL=... -DSKIP="name;name" (patches left out).
file(ARCHIVE_EXTRACT INPUT "${DEBIAN_TARBALL}" DESTINATION "${CMAKE_CURRENT_BINARY_DIR}/debian-packaging")
set(patches "${CMAKE_CURRENT_BINARY_DIR}/debian-packaging/debian/patches")
file(STRINGS "${patches}/series" series REGEX "^[^#]")

foreach(name IN LISTS series)
    string(STRIP "${name}" name)
    if(name STREQUAL "" OR name IN_LIST SKIP)
        continue()
    endif()
    execute_process(COMMAND patch -p1 --forward --batch --quiet -i "${patches}/${name}"
                    RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Debian patch ${name} does not apply")
    endif()
endforeach()
