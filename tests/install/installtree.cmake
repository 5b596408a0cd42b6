# cmake -DBUILD_DIR=... -DSTAGE=... -DLIBDIR=... -P installtree.cmake
# (LIBDIR: the build's CMAKE_INSTALL_LIBDIR, where the print module goes)
# Installs the build into STAGE through DESTDIR with the prefix /usr, as the
# Debian package does, and checks that exactly the expected files arrive.
file(REMOVE_RECURSE ${STAGE})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(id it.brisola.Brisola)
set(expected
    usr/bin/brisola
    usr/bin/brisola-checkdb
    usr/bin/brisola-importa
    usr/bin/brisola-pratica
    usr/${LIBDIR}/brisola/plugins/libbrisola_print.so
    usr/share/applications/${id}.desktop
    usr/share/brisola/data.sqlite
    usr/share/brisola/modelli/README.md
    usr/share/brisola/modelli/fattori_fsh_fw.csv
    usr/share/brisola/modelli/fattori_ombreggiatura.csv
    usr/share/brisola/modelli/irradiazione_provincia.csv
    usr/share/brisola/modelli/pratica_finestre.csv
    usr/share/brisola/modelli/pratica_finestre.md
    usr/share/brisola/regole-incentivi.csv
    usr/share/doc/brisola/changelog.Debian.gz
    usr/share/doc/brisola/copyright
    usr/share/icons/hicolor/scalable/apps/${id}.svg
    usr/share/man/man1/brisola-checkdb.1.gz
    usr/share/man/man1/brisola-importa.1.gz
    usr/share/man/man1/brisola-pratica.1.gz
    usr/share/man/man1/brisola.1.gz
    usr/share/metainfo/${id}.metainfo.xml
    usr/share/mime/packages/${id}.xml)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/${id}.png)
endforeach()
list(SORT expected)

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT found)
if(NOT found STREQUAL expected)
    set(missing ${expected})
    list(REMOVE_ITEM missing ${found})
    set(extra ${found})
    list(REMOVE_ITEM extra ${expected})
    message(FATAL_ERROR "installed files differ\n  missing: ${missing}\n  unexpected: ${extra}")
endif()

# The programs must be executable and the data readable by everyone.
foreach(program brisola brisola-checkdb brisola-importa brisola-pratica)
    execute_process(COMMAND test -x ${STAGE}/usr/bin/${program} RESULT_VARIABLE not_executable)
    if(not_executable)
        message(FATAL_ERROR "usr/bin/${program} is not executable")
    endif()
endforeach()
file(READ ${STAGE}/usr/share/brisola/data.sqlite header LIMIT 16 HEX)
if(NOT header STREQUAL "53514c69746520666f726d6174203300") # "SQLite format 3\0"
    message(FATAL_ERROR "usr/share/brisola/data.sqlite is not an SQLite file")
endif()
message(STATUS "${STAGE}: ${found}")
