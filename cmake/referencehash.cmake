# Writes a header with the SHA-256 of the reference database built with the
# program, so the program can tell whether the file it reads is that one.
# cmake -DINPUT=data.sqlite -DOUTPUT=header.h -P referencehash.cmake
file(SHA256 "${INPUT}" hash)
set(text "#pragma once\n#define BRISOLA_SHIPPED_REFERENCE_SHA256 \"${hash}\"\n")
if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
endif()
if(NOT "${old}" STREQUAL "${text}")
    file(WRITE "${OUTPUT}" "${text}")
endif()
