/* Non-local jumps.
 *
 * jmp_buf words: 0 RBX, 1 RBP, 2 R12, 3 R13, 4 R14, 5 R15, 6 the stack
 * pointer after return, 7 the return address.  The saved-mask form adds
 * word 8 (flags: sigsetjmp keeps its return address there) and the mask
 * area from word 9 (the saved mask in word 9; word 10 holds the caller's
 * RBX while sigsetjmp runs). */
	.text

	.globl setjmp, _setjmp, __setjmp
	.type setjmp, @function
	.type _setjmp, @function
	.type __setjmp, @function
setjmp:
_setjmp:
__setjmp:
.Lsetjmp:
	movq %rbx, 0(%rdi)
	movq %rbp, 8(%rdi)
	movq %r12, 16(%rdi)
	movq %r13, 24(%rdi)
	movq %r14, 32(%rdi)
	movq %r15, 40(%rdi)
	leaq 8(%rsp), %rdx
	movq %rdx, 48(%rdi)
	movq (%rsp), %rdx
	movq %rdx, 56(%rdi)
	xorl %eax, %eax
	ret
	.size setjmp, . - setjmp
	.size _setjmp, . - _setjmp
	.size __setjmp, . - __setjmp

	.globl longjmp, _longjmp, siglongjmp
	.type longjmp, @function
	.type _longjmp, @function
	.type siglongjmp, @function
longjmp:
_longjmp:
siglongjmp:
	movl %esi, %eax
	testl %eax, %eax
	jnz 1f
	incl %eax
1:	movq 0(%rdi), %rbx
	movq 8(%rdi), %rbp
	movq 16(%rdi), %r12
	movq 24(%rdi), %r13
	movq 32(%rdi), %r14
	movq 40(%rdi), %r15
	movq 48(%rdi), %rsp
	jmpq *56(%rdi)
	.size longjmp, . - longjmp
	.size _longjmp, . - _longjmp
	.size siglongjmp, . - siglongjmp

	.globl sigsetjmp, __sigsetjmp
	.type sigsetjmp, @function
	.type __sigsetjmp, @function
sigsetjmp:
__sigsetjmp:
	testl %esi, %esi
	jz .Lsetjmp
	popq 64(%rdi)              /* our return address into the flags word */
	movq %rbx, 80(%rdi)        /* the caller's RBX into the mask area */
	movq %rdi, %rbx
	call .Lsetjmp              /* resumes here on both returns, RBX = env */
	pushq 64(%rbx)
	movq %rbx, %rdi
	movq 80(%rbx), %rbx
	movl %eax, %r8d
	/* rt_sigprocmask(SIG_SETMASK, new, old, 8): save the mask on the direct
	 * return, install the saved one after a jump. */
	leaq 72(%rdi), %rdx
	xorl %esi, %esi
	testl %r8d, %r8d
	jz 2f
	movq %rdx, %rsi
	xorl %edx, %edx
2:	movl $2, %edi
	movl $8, %r10d
	movl $14, %eax
	syscall
	movl %r8d, %eax
	ret
	.size sigsetjmp, . - sigsetjmp
	.size __sigsetjmp, . - __sigsetjmp

	.section .note.GNU-stack, "", @progbits
