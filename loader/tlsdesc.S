/* TLS descriptor resolvers: called with the descriptor's address in %rax,
   they return the variable's offset from the thread pointer in %rax and
   preserve every other register. */
	.text
	.globl tlsdesc_static_resolver
	.hidden tlsdesc_static_resolver
	.type tlsdesc_static_resolver, @function
tlsdesc_static_resolver:
	mov 8(%rax), %rax
	ret
	.size tlsdesc_static_resolver, . - tlsdesc_static_resolver

/* The descriptor's second word points to (module id, offset, next). */
	.globl tlsdesc_dynamic_resolver
	.hidden tlsdesc_dynamic_resolver
	.type tlsdesc_dynamic_resolver, @function
tlsdesc_dynamic_resolver:
	mov 8(%rax), %rax
	push %rdx
	mov %fs:8, %rdx         /* tls_vector */
	push %rcx
	mov (%rax), %rcx        /* module id */
	mov 8(%rax), %rax       /* offset */
	add (%rdx,%rcx,8), %rax
	sub %fs:0, %rax
	pop %rcx
	pop %rdx
	ret
	.size tlsdesc_dynamic_resolver, . - tlsdesc_dynamic_resolver
	.section .note.GNU-stack, "", @progbits
