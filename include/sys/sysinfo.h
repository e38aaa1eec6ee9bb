/*
 * Declares the system-wide memory, load and uptime record, and helpers that count processors and
 * pages.
 */
#ifndef _SYS_SYSINFO_H
#define _SYS_SYSINFO_H

#include <features.h>

#define SI_LOAD_SHIFT 16

/* The kernel's 112-byte record. */
struct sysinfo {
  long uptime;
  /* Fixed point with SI_LOAD_SHIFT fraction bits: 98304 / 65536 is a load of 1.5. */
  unsigned long loads[3];
  unsigned long totalram;
  unsigned long freeram;
  unsigned long sharedram;
  unsigned long bufferram;
  unsigned long totalswap;
  unsigned long freeswap;
  unsigned short procs;
  unsigned short pad;
  unsigned long totalhigh;
  unsigned long freehigh;
  /* Bytes per unit of the memory and swap sizes above; multiply by it. */
  unsigned int mem_unit;
};

__TARN_BEGIN_DECLS
int sysinfo(struct sysinfo *) __TARN_NOTHROW;
int get_nprocs_conf(void) __TARN_NOTHROW;
int get_nprocs(void) __TARN_NOTHROW;
long get_phys_pages(void) __TARN_NOTHROW;
long get_avphys_pages(void) __TARN_NOTHROW;
__TARN_END_DECLS

#endif
