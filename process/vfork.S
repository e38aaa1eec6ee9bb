/* pid_t vfork(void)
 * The child runs on the caller's stack until it calls exec or _exit, so
 * the return address is kept in a register across the system call: the
 * child's return cannot leave the parent without one. */
	.text
	.globl vfork
	.type vfork, @function
vfork:
	pop %rdx                /* return address */
	mov $58, %eax           /* vfork */
	syscall
	push %rdx
	mov %rax, %rdi
	jmp vfork_result
	.size vfork, . - vfork
	.section .note.GNU-stack, "", @progbits
