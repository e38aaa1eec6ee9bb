/* The signal-return trampoline: handlers return here and the kernel restores
 * the interrupted context.  The exact instruction bytes (a 7-byte mov of 15
 * into rax, then syscall) are what unwinders and debuggers recognise. */
	.text
	.globl signal_restorer
	.hidden signal_restorer
	.type signal_restorer, @function
	nop
signal_restorer:
	movq $15, %rax
	syscall
	hlt
	.size signal_restorer, . - signal_restorer

	.section .note.GNU-stack, "", @progbits
