/* The cancellable system-call entry.
 *   long cancel_syscall_entry(volatile int *cancel_requested, long n,
 *                             long a, long b, long c, long d, long e, long f)
 * cancel_point_begin..cancel_point_end brackets the check of the flag and
 * the syscall instruction; a cancellation signal that lands inside the range
 * redirects the thread to cancel_point_act. */
	.text
	.globl cancel_syscall_entry
	.hidden cancel_syscall_entry
	.type cancel_syscall_entry, @function
	.globl cancel_point_begin, cancel_point_end
	.hidden cancel_point_begin, cancel_point_end
cancel_syscall_entry:
cancel_point_begin:
	mov (%rdi), %eax
	test %eax, %eax
	jnz cancel_point_act
	mov %rsi, %rax
	mov %rdx, %rdi
	mov %rcx, %rsi
	mov %r8, %rdx
	mov %r9, %r10
	mov 8(%rsp), %r8
	mov 16(%rsp), %r9
	syscall
cancel_point_end:
	ret
	.size cancel_syscall_entry, . - cancel_syscall_entry
	.section .note.GNU-stack, "", @progbits
