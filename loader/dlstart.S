/* Process entry of every dynamically linked program (and of the library
   run as a command): the kernel jumps here with the initial stack. */
	.text
	.globl _dlstart
	.type _dlstart, @function
_dlstart:
	xor %ebp, %ebp
	mov %rsp, %rdi
	lea _DYNAMIC(%rip), %rsi
	and $-16, %rsp
	call loader_stage1
	hlt
	.size _dlstart, . - _dlstart

/* void enter_program(void *entry, uintptr_t *sp): jump to the program's
   entry with the stack at the argc word, as the kernel would have left it. */
	.globl enter_program
	.hidden enter_program
	.type enter_program, @function
enter_program:
	mov %rsi, %rsp
	xor %edx, %edx
	xor %ebp, %ebp
	jmp *%rdi
	.size enter_program, . - enter_program
	.section .note.GNU-stack, "", @progbits
