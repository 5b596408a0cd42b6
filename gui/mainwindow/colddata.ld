/* Read-only data the program does not read at start-up: the embedded
   resource files (read only when a dialog shows a picture or on a scaled
   screen) and the baked "@Nx" icon pixels. They go after all other read-only
   data, starting on a 2 MiB boundary, so that the large page-cache folios the
   kernel maps whole around each page read at start-up never take them in. */
SECTIONS
{
    .rodata.cold :
    {
        /* Padding within the section: in this segment the file offset is
           the address, so the boundary holds in the file's page cache too. */
        . = ALIGN(0x200000);
        *qrc_brisola_images.cpp.o(.rodata._ZL16qt_resource_data)
        *(.rodata.brisola.cold)
    }
}
INSERT AFTER .gcc_except_table;
