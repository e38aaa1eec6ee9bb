/* Program entry: the loader jumps here with the stack as the kernel built it
   and %rdx holding the loader's exit function (ignored). */
	.text
	.globl _start
	.type _start, @function
_start:
	xor %ebp, %ebp
	mov %rdx, %r9
	pop %rsi
	mov %rsp, %rdx
	and $-16, %rsp
	push %rax
	push %rsp
	xor %r8d, %r8d
	xor %ecx, %ecx
	mov main@GOTPCREL(%rip), %rdi
	call *__libc_start_main@GOTPCREL(%rip)
	hlt
	.size _start, . - _start
	.section .note.GNU-stack, "", @progbits
