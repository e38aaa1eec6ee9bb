/*
 * Declares the Linux fanotify interface: fanotify_init opens a group, fanotify_mark chooses
 * objects and events, and reads from the group return variable-length records. FAN_EVENT_OK and
 * FAN_EVENT_NEXT walk such a buffer, and permission events are answered by writing a
 * fanotify_response. Event, init and mark flags are separate sets with overlapping values, so 0x1
 * means something different in each.
 */
#ifndef _SYS_FANOTIFY_H
#define _SYS_FANOTIFY_H

#include <features.h>
#include <bits/stdint.h>

#define FAN_ACCESS 0x00000001
#define FAN_MODIFY 0x00000002
#define FAN_ATTRIB 0x00000004
#define FAN_CLOSE_WRITE 0x00000008
#define FAN_CLOSE_NOWRITE 0x00000010
#define FAN_OPEN 0x00000020
#define FAN_MOVED_FROM 0x00000040
#define FAN_MOVED_TO 0x00000080
#define FAN_CREATE 0x00000100
#define FAN_DELETE 0x00000200
#define FAN_DELETE_SELF 0x00000400
#define FAN_MOVE_SELF 0x00000800
#define FAN_OPEN_EXEC 0x00001000
#define FAN_Q_OVERFLOW 0x00004000
#define FAN_FS_ERROR 0x00008000
#define FAN_OPEN_PERM 0x00010000
#define FAN_ACCESS_PERM 0x00020000
#define FAN_OPEN_EXEC_PERM 0x00040000
#define FAN_EVENT_ON_CHILD 0x08000000
#define FAN_RENAME 0x10000000
#define FAN_ONDIR 0x40000000
/* Both close events together: 0x08 | 0x10 = 0x18. */
#define FAN_CLOSE (FAN_CLOSE_WRITE | FAN_CLOSE_NOWRITE)
#define FAN_MOVE (FAN_MOVED_FROM | FAN_MOVED_TO)

#define FAN_CLOEXEC 0x00000001
#define FAN_NONBLOCK 0x00000002
/* Zero, so it is what applies when no other class bit is set and cannot be tested with &. */
#define FAN_CLASS_NOTIF 0x00000000
#define FAN_CLASS_CONTENT 0x00000004
#define FAN_CLASS_PRE_CONTENT 0x00000008
#define FAN_UNLIMITED_QUEUE 0x00000010
#define FAN_UNLIMITED_MARKS 0x00000020
#define FAN_ENABLE_AUDIT 0x00000040
#define FAN_REPORT_PIDFD 0x00000080
#define FAN_REPORT_TID 0x00000100
#define FAN_REPORT_FID 0x00000200
#define FAN_REPORT_DIR_FID 0x00000400
#define FAN_REPORT_NAME 0x00000800
#define FAN_REPORT_TARGET_FID 0x00001000
#define FAN_REPORT_DFID_NAME (FAN_REPORT_DIR_FID | FAN_REPORT_NAME)

#define FAN_MARK_ADD 0x00000001
#define FAN_MARK_REMOVE 0x00000002
#define FAN_MARK_DONT_FOLLOW 0x00000004
#define FAN_MARK_ONLYDIR 0x00000008
#define FAN_MARK_MOUNT 0x00000010
#define FAN_MARK_IGNORED_MASK 0x00000020
#define FAN_MARK_IGNORED_SURV_MODIFY 0x00000040
#define FAN_MARK_FLUSH 0x00000080
#define FAN_MARK_FILESYSTEM 0x00000100
#define FAN_MARK_EVICTABLE 0x00000200
#define FAN_MARK_IGNORE 0x00000400
#define FAN_MARK_INODE 0x00000000

/* Compare with the vers field before relying on the record layout. */
#define FANOTIFY_METADATA_VERSION 3
#define FAN_ALLOW 0x01
#define FAN_DENY 0x02
#define FAN_AUDIT 0x10
#define FAN_NOFD (-1)

/* 24 bytes: 4 + 1 + 1 + 2 + 8 + 4 + 4. The mask starts at offset 8, already aligned. */
struct fanotify_event_metadata {
  uint32_t event_len;
  uint8_t vers;
  uint8_t reserved;
  uint16_t metadata_len;
  uint64_t mask __attribute__((__aligned__(8)));
  /* An open descriptor that the reader must close, or FAN_NOFD when the event has none. */
  int32_t fd;
  int32_t pid;
};

struct fanotify_response {
  /* Copied from the event being answered; it tells the kernel which one is meant. */
  int32_t fd;
  uint32_t response;
};

#define FAN_EVENT_METADATA_LEN (sizeof(struct fanotify_event_metadata))
/* Subtracts the record's length from len, then yields the next address, so len must be a
   modifiable variable. With 48 bytes left and event_len 24, len becomes 24 and the pointer moves
   24 bytes. */
#define FAN_EVENT_NEXT(meta, len) ((len) -= (meta)->event_len, \
  (struct fanotify_event_metadata *)(((char *)(meta)) + (meta)->event_len))
/* Must hold before a record is read or stepped over. The length is tested first so that a short
   tail, say 20 bytes, is never dereferenced; the signed casts make a negative len fail too.
   Requiring event_len to be at least 24 also keeps a zero length from looping forever. */
#define FAN_EVENT_OK(meta, len) ((long)(len) >= (long)FAN_EVENT_METADATA_LEN && \
  (long)(meta)->event_len >= (long)FAN_EVENT_METADATA_LEN && \
  (long)(meta)->event_len <= (long)(len))

__TARN_BEGIN_DECLS
int fanotify_init(unsigned int, unsigned int) __TARN_NOTHROW;
int fanotify_mark(int, unsigned int, uint64_t, int, const char *) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
