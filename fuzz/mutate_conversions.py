#!/usr/bin/env python3
"""Whole conversions of mutated corpus files, with the release and the sanitizer command line.

Seeds are the corpus's PDF files (tests/corpus), each expanded once with `qpdf --qdf` so that
content streams and dictionaries are plain text a mutation can reach. Every round takes one
seed, changes it (numbers, content operators, structure), sometimes has `fix-qdf` rewrite its
lengths and cross-reference table, and converts it with quorvane-cli into a fresh folder, with
random settings (page image format, frame structure, output mode), under a time and a memory
limit. A conversion that crashes, trips a sanitizer, passes a limit or ends with a status other
than 0 or 1 is a finding: the input, the settings and the output are kept in the findings
folder.

    fuzz/mutate_conversions.py --release build/bin/quorvane-cli \\
        --asan build-asan/bin/quorvane-cli --minutes 30 --work /tmp/qv-mutate

Run it under `nice`; it runs one conversion at a time.
"""

import argparse
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
CORPUS = HERE.parent / "tests" / "corpus"

NUMBERS = [b"0", b"-1", b"1", b"-0.0001", b"2147483647", b"-2147483648", b"4294967296",
           b"2000000000", b"-2000000000", b"100000000", b"1e8", b"99999999999999999999",
           b"65535", b"65536", b"3", b"5", b"7", b"9", b"12", b"15", b"16", b"32", b"0.000001",
           b"14400", b"1000000", b"-100000000", b"255", b"256"]

OPERATORS = [b"q", b"Q", b"cm", b"re", b"W", b"W*", b"n", b"f", b"f*", b"S", b"s", b"B", b"b",
             b"m", b"l", b"c", b"v", b"y", b"h", b"Do", b"BT", b"ET", b"Tf", b"Tj", b"TJ",
             b"'", b"\"", b"Td", b"TD", b"Tm", b"T*", b"Tc", b"Tw", b"Tz", b"TL", b"Tr", b"Ts",
             b"sh", b"gs", b"cs", b"CS", b"sc", b"scn", b"SC", b"SCN", b"g", b"G", b"rg", b"RG",
             b"k", b"K", b"d", b"w", b"J", b"j", b"M", b"i", b"ri", b"BI", b"ID", b"EI", b"d0",
             b"d1", b"BMC", b"BDC", b"EMC", b"MP", b"DP", b"BX", b"EX"]

NAMES = [b"/Type", b"/Page", b"/Pages", b"/XObject", b"/Form", b"/Image", b"/Pattern",
         b"/Shading", b"/Font", b"/Type3", b"/Type0", b"/FlateDecode", b"/DCTDecode",
         b"/CCITTFaxDecode", b"/JBIG2Decode", b"/LZWDecode", b"/RunLengthDecode",
         b"/ASCII85Decode", b"/Indexed", b"/DeviceN", b"/Separation", b"/ICCBased",
         b"/DeviceGray", b"/DeviceRGB", b"/DeviceCMYK", b"/Lab", b"/MediaBox", b"/CropBox",
         b"/Rotate", b"/Matrix", b"/BBox", b"/Resources", b"/Contents", b"/Kids", b"/Parent",
         b"/Annots", b"/Link", b"/Rect", b"/BitsPerComponent", b"/Width", b"/Height",
         b"/Decode", b"/Mask", b"/SMask", b"/ImageMask", b"/Length", b"/Filter",
         b"/DecodeParms", b"/Predictor", b"/Columns", b"/Colors", b"/Outlines", b"/First",
         b"/Next", b"/Dest", b"/A", b"/URI", b"/GoTo", b"/Function", b"/Domain", b"/Range"]

NUMBER_RE = re.compile(rb"(?<![A-Za-z0-9_./#])[-+]?(?:\d+\.?\d*|\.\d+)(?![A-Za-z0-9_#])")
OPERATOR_RE = re.compile(rb"(?<=[\s\]\)>])(?:" + b"|".join(
    re.escape(o) for o in sorted(OPERATORS, key=len, reverse=True)) + rb")(?=\s)")
NAME_RE = re.compile(rb"/[A-Za-z][A-Za-z0-9]*")
REF_RE = re.compile(rb"\b(\d+) 0 R\b")


def expand_seeds(work):
    """The corpus files below 400 KB, each as qpdf --qdf writes it (or as it is when qpdf
    cannot read it)."""
    seeds_dir = work / "seeds"
    seeds_dir.mkdir(parents=True, exist_ok=True)
    seeds = []
    for pdf in sorted(CORPUS.rglob("*.pdf")):
        if pdf.stat().st_size > 400_000:
            continue
        out = seeds_dir / (pdf.parent.name + "-" + pdf.name)
        if not out.exists():
            r = subprocess.run(["qpdf", "--qdf", "--object-streams=disable",
                                "--password=", str(pdf), str(out)],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if r.returncode not in (0, 3) or not out.exists():
                shutil.copyfile(pdf, out)
        seeds.append(out)
    return seeds


def mutate_numbers(data, rnd):
    spots = list(NUMBER_RE.finditer(data))
    if not spots:
        return data
    for _ in range(rnd.randint(1, 4)):
        m = rnd.choice(spots)
        choice = rnd.random()
        if choice < 0.6:
            new = rnd.choice(NUMBERS)
        elif choice < 0.8:
            try:
                new = b"%g" % (float(m.group()) * rnd.choice([-1, 2, 10, 1000, 1e6, 0.001]))
            except ValueError:
                new = b"0"
        else:
            new = b"%d" % rnd.randint(-70000, 70000)
        data = data[:m.start()] + new + data[m.end():]
        spots = list(NUMBER_RE.finditer(data))
        if not spots:
            break
    return data


def mutate_operators(data, rnd):
    spots = list(OPERATOR_RE.finditer(data))
    if not spots:
        return data
    m = rnd.choice(spots)
    choice = rnd.random()
    if choice < 0.4:
        new = rnd.choice(OPERATORS)
    elif choice < 0.6:
        new = b""
    elif choice < 0.8:
        # The operator with its operands repeated: deep q nesting, clip after clip.
        start = data.rfind(b"\n", 0, m.start()) + 1
        line = data[start:m.end()]
        new = m.group() + b"\n" + line * rnd.choice([2, 10, 100, 1000])
    else:
        new = m.group() + b" " + rnd.choice(NUMBERS) + b" " + rnd.choice(OPERATORS)
    return data[:m.start()] + new + data[m.end():]


def mutate_structure(data, rnd):
    choice = rnd.random()
    if choice < 0.25:
        spots = list(NAME_RE.finditer(data))
        if spots:
            m = rnd.choice(spots)
            return data[:m.start()] + rnd.choice(NAMES) + data[m.end():]
    elif choice < 0.45:
        spots = list(REF_RE.finditer(data))
        if spots:
            m = rnd.choice(spots)
            return data[:m.start(1)] + b"%d" % rnd.randint(0, 60) + data[m.end(1):]
    elif choice < 0.6:
        for word in (b"endobj", b"endstream", b"stream", b">>", b"]"):
            spots = [m.start() for m in re.finditer(re.escape(word), data)]
            if spots and rnd.random() < 0.5:
                at = rnd.choice(spots)
                return data[:at] + data[at + len(word):]
    elif choice < 0.75:
        # A chunk repeated or moved.
        if len(data) > 64:
            a = rnd.randrange(len(data) - 32)
            b = min(len(data), a + rnd.randint(8, 2048))
            at = rnd.randrange(len(data))
            return data[:at] + data[a:b] * rnd.choice([1, 2, 8]) + data[at:]
    elif choice < 0.85:
        if len(data) > 64:
            return data[:rnd.randrange(len(data) // 2, len(data))]
    else:
        # A number of bytes flipped.
        buf = bytearray(data)
        for _ in range(rnd.randint(1, 8)):
            buf[rnd.randrange(len(buf))] = rnd.randrange(256)
        return bytes(buf)
    return data


def mutate(data, rnd):
    for _ in range(rnd.randint(1, 3)):
        kind = rnd.random()
        if kind < 0.45:
            data = mutate_numbers(data, rnd)
        elif kind < 0.75:
            data = mutate_operators(data, rnd)
        else:
            data = mutate_structure(data, rnd)
    return data


def random_settings(rnd):
    settings = []
    if rnd.random() < 0.7:
        settings += ["--set", "Images Format=%d" % rnd.randint(0, 3)]
    if rnd.random() < 0.3:
        settings += ["--set", "Frame Structure=%d" % rnd.randint(0, 2)]
        settings += ["--set", "Output Mode=%d" % rnd.randint(0, 1)]
    if rnd.random() < 0.1:
        settings += ["--set", "IgnoreImages=0"]
    return settings


def convert(cli, pdf, settings, sanitizer, timeout, memory_mb):
    """Runs one conversion; answers (verdict, seconds, max RSS in MB, output) where verdict is
    None for a conversion that behaved."""
    env = dict(os.environ)
    env["XDG_CONFIG_HOME"] = str(pdf.parent / "config")
    env["ASAN_OPTIONS"] = ("detect_leaks=0:abort_on_error=1:symbolize=1:"
                           "hard_rss_limit_mb=%d:allocator_may_return_null=0" % (memory_mb * 3))
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"

    def limits():
        os.setsid()
        if not sanitizer:
            resource.setrlimit(resource.RLIMIT_AS, (memory_mb << 21, memory_mb << 21))
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

    start = time.monotonic()
    before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    proc = subprocess.Popen([cli, *settings, str(pdf)], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, env=env, preexec_fn=limits)
    try:
        out, _ = proc.communicate(timeout=timeout)
        timed_out = False
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        out, _ = proc.communicate()
        timed_out = True
    seconds = time.monotonic() - start
    # ru_maxrss of the children is the largest of any child so far: only a new maximum says
    # something about this one.
    after = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    rss_mb = after / 1024 if after > before else 0
    text = out.decode("utf-8", "replace")
    verdict = None
    if timed_out:
        verdict = "timeout after %d s" % timeout
    elif "runtime error:" in text or "Sanitizer" in text:
        verdict = "sanitizer report"
    elif "Out of memory" in text:
        verdict = "out of memory"
    elif proc.returncode not in (0, 1):
        verdict = "exit status %d" % proc.returncode
    elif not sanitizer and rss_mb > memory_mb:
        verdict = "%.0f MB of memory" % rss_mb
    return verdict, seconds, rss_mb, text


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--release", help="the release quorvane-cli")
    parser.add_argument("--asan", help="the sanitizer quorvane-cli")
    parser.add_argument("--minutes", type=float, default=30)
    parser.add_argument("--work", default="/tmp/qv-mutate")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--timeout", type=int, default=20, help="seconds per release conversion")
    parser.add_argument("--asan-timeout", type=int, default=90)
    parser.add_argument("--memory-mb", type=int, default=1024,
                        help="memory of one release conversion (the sanitizer build gets 3x)")
    args = parser.parse_args()
    clis = [(c, s) for c, s in ((args.release, False), (args.asan, True)) if c]
    if not clis:
        parser.error("give --release, --asan or both")
    work = Path(args.work)
    findings = work / "findings"
    findings.mkdir(parents=True, exist_ok=True)
    seeds = expand_seeds(work)
    seed = args.seed if args.seed is not None else int(time.time())
    rnd = random.Random(seed)
    print("seed %d, %d seed files, findings in %s" % (seed, len(seeds), findings), flush=True)
    deadline = time.monotonic() + args.minutes * 60
    runs = {False: 0, True: 0}
    found = 0
    last_finding = None
    started = time.monotonic()
    while time.monotonic() < deadline:
        source = rnd.choice(seeds)
        data = mutate(source.read_bytes(), rnd)
        with tempfile.TemporaryDirectory(dir=work) as tmp:
            pdf = Path(tmp) / "mutant.pdf"
            pdf.write_bytes(data)
            if rnd.random() < 0.5:
                fixed = Path(tmp) / "fixed.pdf"
                r = subprocess.run(["fix-qdf", str(pdf)], stdout=open(fixed, "wb"),
                                   stderr=subprocess.DEVNULL)
                if r.returncode == 0 and fixed.stat().st_size > 0:
                    fixed.replace(pdf)
                else:
                    fixed.unlink(missing_ok=True)
            cli, sanitizer = clis[sum(runs.values()) % len(clis)]
            settings = random_settings(rnd)
            verdict, seconds, rss, text = convert(
                cli, pdf, settings, sanitizer,
                args.asan_timeout if sanitizer else args.timeout, args.memory_mb)
            runs[sanitizer] += 1
            if verdict:
                found += 1
                last_finding = time.monotonic()
                name = "%s-%d-%s" % (source.stem, sum(runs.values()),
                                      "asan" if sanitizer else "release")
                shutil.copyfile(pdf, findings / (name + ".pdf"))
                (findings / (name + ".txt")).write_text(
                    "%s\nseed file: %s\ncommand: %s %s\n%.1f s, %.0f MB\n\n%s" %
                    (verdict, source, cli, " ".join(settings), seconds, rss, text[-20000:]))
                print("FINDING %s: %s (%s)" % (name, verdict, source.name), flush=True)
        total = sum(runs.values())
        if total % 50 == 0:
            print("%d conversions (%d release, %d sanitizer), %d findings, %.0f min" %
                  (total, runs[False], runs[True], found, (time.monotonic() - started) / 60),
                  flush=True)
    total = sum(runs.values())
    quiet = (time.monotonic() - (last_finding or started)) / 60
    print("done: %d conversions (%d release, %d sanitizer), %d findings; %.1f minutes without "
          "a finding at the end" % (total, runs[False], runs[True], found, quiet), flush=True)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
