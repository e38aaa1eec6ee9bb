/* long raw_clone(int (*start)(void *), void *stack_top, unsigned long flags,
 *                void *arg, int *parent_tid, void *tls, int *child_tid)
 * The child runs start(arg) on the new stack and passes its result to the
 * thread-only exit call. */
	.text
	.globl raw_clone
	.hidden raw_clone
	.type raw_clone, @function
raw_clone:
	mov %rdi, %r11          /* start */
	and $-16, %rsi          /* stack top, aligned */
	sub $16, %rsi
	mov %rcx, 8(%rsi)       /* argument word */
	mov %r11, (%rsi)        /* start function */
	mov %rdx, %rdi          /* flags */
	mov %r8, %rdx           /* parent tid */
	mov 8(%rsp), %r10       /* child tid */
	mov %r9, %r8            /* tls */
	mov $56, %eax           /* clone */
	syscall
	test %rax, %rax
	jnz 1f
	xor %ebp, %ebp
	pop %rax                /* start */
	pop %rdi                /* argument */
	call *%rax
	mov %eax, %edi
	mov $60, %eax           /* exit (this thread only) */
	syscall
	hlt
1:	ret
	.size raw_clone, . - raw_clone

/* void unmap_self_and_exit(void *base, size_t length) */
	.globl unmap_self_and_exit
	.hidden unmap_self_and_exit
	.type unmap_self_and_exit, @function
unmap_self_and_exit:
	mov $11, %eax           /* munmap */
	syscall
	xor %edi, %edi
	mov $60, %eax           /* exit */
	syscall
	hlt
	.size unmap_self_and_exit, . - unmap_self_and_exit
	.section .note.GNU-stack, "", @progbits
