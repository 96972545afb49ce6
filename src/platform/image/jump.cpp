// setjmp and longjmp, by which libpng and FreeType leave a failed call. The buffer is the caller's jmp_buf;
// it keeps the registers that a function must preserve, then the stack pointer and the return address.
asm(R"(
  .pushsection .text.jump, "ax"
  .globl _setjmp, longjmp, __longjmp_chk
_setjmp:
  mov %rbx, 0(%rdi)
  mov %rbp, 8(%rdi)
  mov %r12, 16(%rdi)
  mov %r13, 24(%rdi)
  mov %r14, 32(%rdi)
  mov %r15, 40(%rdi)
  lea 8(%rsp), %rdx
  mov %rdx, 48(%rdi)
  mov (%rsp), %rdx
  mov %rdx, 56(%rdi)
  xor %eax, %eax
  ret

longjmp:
__longjmp_chk:
  mov %esi, %eax
  cmp $1, %eax
  adc $0, %eax  # 0 becomes 1
  mov 0(%rdi), %rbx
  mov 8(%rdi), %rbp
  mov 16(%rdi), %r12
  mov 24(%rdi), %r13
  mov 32(%rdi), %r14
  mov 40(%rdi), %r15
  mov 48(%rdi), %rsp
  jmp *56(%rdi)
  .popsection
)");
