/*
 * Builds and takes apart ioctl request numbers, and lists terminal, file and socket requests with
 * the values some of them exchange. An encoded request packs direction, argument size, type and
 * number into 32 bits, while the older terminal requests are plain numbers without size or
 * direction. A caller hands a request to ioctl together with an argument whose type depends on the
 * request.
 */
#ifndef _SYS_IOCTL_H
#define _SYS_IOCTL_H

#include <features.h>
#include <bits/winsize.h>

/* The four widths add up to 32, and the shifts below are their running sums: 0, 8, 16 and 30. */
#define _IOC_NRBITS   8
#define _IOC_TYPEBITS 8
#define _IOC_SIZEBITS 14
#define _IOC_DIRBITS  2
#define _IOC_NRSHIFT   0
#define _IOC_TYPESHIFT 8
#define _IOC_SIZESHIFT 16
#define _IOC_DIRSHIFT  30
/* Unsigned because the read value 2 shifted left by 30 does not fit a signed int. */
#define _IOC_NONE  0U
/* Direction is from the caller's view: write means the kernel reads the caller's argument. */
#define _IOC_WRITE 1U
#define _IOC_READ  2U
/* Example: direction 2, size 4, type 0x54 and number 0x30 give 0x80000000 | 0x40000 | 0x5400 |
   0x30 = 0x80045430, the value of TIOCGPTN. Fields are not masked, so a size must stay within
   16383 or it spills into the direction bits. */
#define _IOC(dir, type, nr, size) \
  ((unsigned int)(((dir) << _IOC_DIRSHIFT) | ((type) << _IOC_TYPESHIFT) | \
                  ((nr) << _IOC_NRSHIFT) | ((size) << _IOC_SIZESHIFT)))
#define _IO(type, nr)         _IOC(_IOC_NONE, (type), (nr), 0)
/* Pass the argument's type, not its size, since sizeof is applied here. */
#define _IOR(type, nr, t)     _IOC(_IOC_READ, (type), (nr), sizeof(t))
#define _IOW(type, nr, t)     _IOC(_IOC_WRITE, (type), (nr), sizeof(t))
#define _IOWR(type, nr, t)    _IOC(_IOC_READ | _IOC_WRITE, (type), (nr), sizeof(t))
/* These four undo _IOC: shift the field down, then mask it to its width. */
#define _IOC_DIR(nr)  (((nr) >> _IOC_DIRSHIFT) & 3)
#define _IOC_TYPE(nr) (((nr) >> _IOC_TYPESHIFT) & 0xff)
#define _IOC_NR(nr)   (((nr) >> _IOC_NRSHIFT) & 0xff)
#define _IOC_SIZE(nr) (((nr) >> _IOC_SIZESHIFT) & 0x3fff)

/* Plain values such as this one carry 0x54 in the type byte but no size or direction, so _IOC_SIZE
   yields 0 for them. */
#define TCGETS       0x5401
#define TCSETS       0x5402
#define TCSETSW      0x5403
#define TCSETSF      0x5404
#define TCGETA       0x5405
#define TCSETA       0x5406
#define TCSETAW      0x5407
#define TCSETAF      0x5408
#define TCSBRK       0x5409
#define TCXONC       0x540A
#define TCFLSH       0x540B
#define TIOCEXCL     0x540C
#define TIOCNXCL     0x540D
#define TIOCSCTTY    0x540E
#define TIOCGPGRP    0x540F
#define TIOCSPGRP    0x5410
#define TIOCOUTQ     0x5411
#define TIOCSTI      0x5412
#define TIOCGWINSZ   0x5413
#define TIOCSWINSZ   0x5414
#define TIOCMGET     0x5415
#define TIOCMBIS     0x5416
#define TIOCMBIC     0x5417
#define TIOCMSET     0x5418
#define TIOCGSOFTCAR 0x5419
#define TIOCSSOFTCAR 0x541A
#define FIONREAD     0x541B
#define TIOCINQ      FIONREAD
#define TIOCLINUX    0x541C
#define TIOCCONS     0x541D
#define TIOCGSERIAL  0x541E
#define TIOCSSERIAL  0x541F
#define TIOCPKT      0x5420
#define FIONBIO      0x5421
#define TIOCNOTTY    0x5422
#define TIOCSETD     0x5423
#define TIOCGETD     0x5424
#define TCSBRKP      0x5425
#define TIOCSBRK     0x5427
#define TIOCCBRK     0x5428
#define TIOCGSID     0x5429
#define TIOCGRS485   0x542E
#define TIOCSRS485   0x542F
#define TIOCGPTN     0x80045430
#define TIOCSPTLCK   0x40045431
#define TIOCGDEV     0x80045432
#define TCGETX       0x5432
#define TCSETX       0x5433
#define TCSETXF      0x5434
#define TCSETXW      0x5435
#define TIOCSIG      0x40045436
#define TIOCVHANGUP  0x5437
#define TIOCGPKT     0x80045438
#define TIOCGPTLCK   0x80045439
#define TIOCGEXCL    0x80045440
#define TIOCGPTPEER  0x5441
#define FIONCLEX     0x5450
#define FIOCLEX      0x5451
#define FIOASYNC     0x5452
#define TIOCSERCONFIG   0x5453
#define TIOCSERGWILD    0x5454
#define TIOCSERSWILD    0x5455
#define TIOCGLCKTRMIOS  0x5456
#define TIOCSLCKTRMIOS  0x5457
#define TIOCSERGSTRUCT  0x5458
#define TIOCSERGETLSR   0x5459
#define TIOCSERGETMULTI 0x545A
#define TIOCSERSETMULTI 0x545B
#define TIOCMIWAIT   0x545C
#define TIOCGICOUNT  0x545D
#define FIOQSIZE     0x5460

/* Packet mode status, delivered in the first byte of a read from a pseudoterminal master. Zero
   means data follows; the others are single bits that can be combined. */
#define TIOCPKT_DATA       0
#define TIOCPKT_FLUSHREAD  1
#define TIOCPKT_FLUSHWRITE 2
#define TIOCPKT_STOP       4
#define TIOCPKT_START      8
#define TIOCPKT_NOSTOP     16
#define TIOCPKT_DOSTOP     32
#define TIOCPKT_IOCTL      64

#define TIOCSER_TEMT 0x01

/* Modem line bits for TIOCMGET, TIOCMSET, TIOCMBIS and TIOCMBIC; the last two set or clear just
   the lines given. */
#define TIOCM_LE   0x001
#define TIOCM_DTR  0x002
#define TIOCM_RTS  0x004
#define TIOCM_ST   0x008
#define TIOCM_SR   0x010
#define TIOCM_CTS  0x020
#define TIOCM_CAR  0x040
#define TIOCM_RNG  0x080
#define TIOCM_DSR  0x100
#define TIOCM_CD   TIOCM_CAR
#define TIOCM_RI   TIOCM_RNG
#define TIOCM_OUT1 0x2000
#define TIOCM_OUT2 0x4000
#define TIOCM_LOOP 0x8000

/* Line discipline numbers, passed by pointer to TIOCSETD and returned the same way by TIOCGETD. */
#define N_TTY    0
#define N_SLIP   1
#define N_MOUSE  2
#define N_PPP    3
#define N_STRIP  4
#define N_AX25   5
#define N_X25    6
#define N_6PACK  7
#define N_MASC   8
#define N_R3964  9
#define N_PROFIBUS_FDL 10
#define N_IRDA   11
#define N_SMSBLOCK 12
#define N_HDLC   13
#define N_SYNC_PPP 14
#define N_HCI    15

#define FIOSETOWN  0x8901
#define SIOCSPGRP  0x8902
#define FIOGETOWN  0x8903
#define SIOCGPGRP  0x8904
#define SIOCATMARK 0x8905
#define SIOCGSTAMP 0x8906
#define SIOCGSTAMPNS 0x8907

/* The request is an int, so values with bit 31 set, such as TIOCGPTN, turn negative while keeping
   their bit pattern. */
__TARN_BEGIN_DECLS
int ioctl(int, int, ...) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
