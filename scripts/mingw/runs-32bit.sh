#!/usr/bin/env bash
# Whether this machine's kernel runs 32-bit x86 programs (some kernels are built without IA-32
# emulation; wine32 needs it). Exit 0 when it does, 1 when it does not; says which on stdout.
# R10_RUNS_32BIT=1 or 0 sets the answer instead, to try the other road.
#
# The probe is a tiny static 32-bit program that only exits, assembled and linked with the
# machine's own binutils (no 32-bit compiler or library is needed).
set -euo pipefail

if [ -n "${R10_RUNS_32BIT:-}" ]; then
    if [ "$R10_RUNS_32BIT" = 1 ]; then
        echo "32-bit programs: yes (R10_RUNS_32BIT=1)"
        exit 0
    fi
    echo "32-bit programs: no (R10_RUNS_32BIT=$R10_RUNS_32BIT)"
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%s\n' '.globl _start' '_start:' '    movl $1, %eax' '    movl $42, %ebx' '    int $0x80' \
    >"$work/probe.s"
if ! as --32 "$work/probe.s" -o "$work/probe.o" 2>/dev/null ||
    ! ld -m elf_i386 "$work/probe.o" -o "$work/probe" 2>/dev/null; then
    echo "32-bit programs: unknown (binutils cannot make the probe); taking no" >&2
    exit 1
fi
status=0
"$work/probe" 2>/dev/null || status=$?
if [ "$status" = 42 ]; then
    echo "32-bit programs: yes (the kernel ran the 32-bit probe)"
    exit 0
fi
echo "32-bit programs: no (the kernel refused the 32-bit probe)"
exit 1
