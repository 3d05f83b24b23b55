"""Resident memory by kind from the memory maps bench/memory.sh saves: one table per moment
(start-up's first frame, the idle game's 300th frame), one column per engine.
    python3 bench/memory_table.py DIR
"""
import os
import re
import sys

ENGINES = ["ours", "love", "bare", "before"]
MOMENTS = [("1_startup", "at the first frame", "start"), ("7_idle_memory", "at the 300th idle frame", "idle")]
KINDS = [
    "program and other files",
    "anonymous (mmap: large blocks, stacks, arenas)",
    "heap (brk)",
    "X shared images (SYSV)",
    "other shared libraries",
    "libLLVM (Mesa's shader compiler)",
    "Mesa driver (swrast_dri.so)",
    "kernel ([vdso], [vvar]...)",
    "main thread stack",
]
HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")


def kind(name):
    if name == "[heap]":
        return KINDS[2]
    if name == "[stack]":
        return KINDS[8]
    if name.startswith("[") or name.startswith("/memfd:"):
        return KINDS[7] if name in ("[vdso]", "[vvar]", "[vsyscall]") else KINDS[1]
    if name == "":
        return KINDS[1]
    if name.startswith("/SYSV"):
        return KINDS[3]
    if "libLLVM" in name:
        return KINDS[5]
    if "swrast_dri" in name or "_dri.so" in name:
        return KINDS[6]
    if re.search(r"\.so(\.|$)", name):
        return KINDS[4]
    return KINDS[0]


def resident_by_kind(path):
    totals = dict.fromkeys(KINDS, 0)
    current = None
    with open(path) as maps:
        for line in maps:
            header = HEADER.match(line)
            if header:
                current = kind(header.group(1).strip())
            elif line.startswith("Rss:") and current:
                totals[current] += int(line.split()[1])
    return totals


def main():
    folder = sys.argv[1]
    for workload, moment, short in MOMENTS:
        columns = [(e, os.path.join(folder, f"{workload}-{e}.smaps")) for e in ENGINES]
        columns = [(e, resident_by_kind(p)) for e, p in columns if os.path.exists(p)]
        print(moment + ":")
        print(f"{'resident kB':<50}" + "".join(f"{e + '-' + short:>14}" for e, _ in columns))
        for k in KINDS:
            print(f"{k:<50}" + "".join(f"{t[k]:>14}" for _, t in columns))
        print(f"{'total':<50}" + "".join(f"{sum(t.values()):>14}" for _, t in columns))
        print()


main()
