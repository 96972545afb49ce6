// What FreeType and libpng name, but reach only when they open files by name, print their own messages, write PNG files
// or read settings from text. We ask none of that of them, so a call is a fault in the program and stops it.
asm(R"(
  .pushsection .text.unreachable, "ax"
  .irp name, open, close, read, fcntl, fstat, mmap, munmap, remove, __errno_location, strerror
    .globl \name
    \name:
  .endr
  .irp name, fopen, fclose, fread, fwrite, fputc, fflush, ferror, __fprintf_chk, stderr
    .globl \name
    \name:
  .endr
  .irp name, gmtime, frexp, modf, strtod, strtol
    .globl \name
    \name:
  .endr
  ud2
  .popsection
)");
