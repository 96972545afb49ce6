// A PE resource of type "HII" that holds the file PACKAGE_LIST. The firmware offers its data as the image's
// HII Package List protocol.
#define SECTION_ADDRESS 0x1000  /* see image.ld */
#define INDIRECT 0x80000000

.macro directory named, numbered
  .long 0, 0, 0
  .short \named, \numbered
.endm

  .section .rsrc, "a"
types:
  directory 1, 0
  .long INDIRECT + type_name - types, INDIRECT + names - types
names:
  directory 0, 1
  .long 1, INDIRECT + languages - types
languages:
  directory 0, 1
  .long 0x409, entry - types
entry:
  .long SECTION_ADDRESS + data - types, data_end - data, 0, 0
type_name:
  .short 3, 'H', 'I', 'I'
data:
  .incbin PACKAGE_LIST
data_end:

  .section .note.GNU-stack, "", @progbits
