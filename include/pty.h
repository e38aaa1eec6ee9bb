/*
 * Declares openpty, which opens a pseudo-terminal pair, and forkpty, which also forks a child
 * attached to it.
 */
#ifndef _PTY_H
#define _PTY_H

#include <features.h>
#include <bits/types.h>
#include <bits/winsize.h>
#include <termios.h>

__TARN_BEGIN_DECLS

int openpty(int *, int *, char *, const struct termios *, const struct winsize *) __TARN_NOTHROW;
__tarn_pid_t forkpty(int *, char *, const struct termios *, const struct winsize *) __TARN_NOTHROW;

__TARN_END_DECLS

#endif
