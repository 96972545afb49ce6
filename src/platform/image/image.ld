/* Lays an image out as the PE32+ file that objcopy will make of it, one page-aligned section after the other. */
ENTRY(StartImage)
SECTIONS {
  ImageBase = 0;
  .rsrc 0x1000 : { KEEP(*(.rsrc)) }
  .text MAX(ALIGN(4096), 0x1000) : { *(.text .text.*) }
  /* One empty base-relocation block marks the image as movable; StartImage applies the ELF relocations. */
  .reloc ALIGN(4096) : { LONG(0x1000) LONG(12) LONG(0) }
  .data ALIGN(4096) : { *(.rodata .rodata.* .got .got.plt .data .data.*) }
  .rela.dyn ALIGN(4096) : { RelocationsStart = .; *(.rela .rela.*) RelocationsEnd = .; }
  .bss ALIGN(4096) : { *(.bss .bss.* COMMON) }

  .init_array : { KEEP(*(.init_array .init_array.* .ctors .ctors.*)) }
  ASSERT(SIZEOF(.init_array) == 0, "A global needs a static constructor, and an image runs none: make it constinit.")

  /DISCARD/ : { *(.eh_frame .gcc_except_table* .note.* .comment) }
}
