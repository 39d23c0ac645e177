#!/usr/bin/env python3
"""Sums up the GoogleTest reports (XML) of test programs run as a whole under wine: per program
the cases run, failed and skipped, and every skipped case with its reason. A program that left no
report (it crashed or hung before the end) counts as a failure when it was expected.

usage: test-summary.py RESULTS-FOLDER [EXPECTED-PROGRAM...]
Exit status 1 when a case failed or an expected report is missing."""
import pathlib
import sys
import xml.etree.ElementTree as ElementTree


def main() -> int:
    folder = pathlib.Path(sys.argv[1])
    expected = set(sys.argv[2:])
    reports = sorted(folder.glob("*.xml")) if folder.is_dir() else []
    status = 0
    totals = [0, 0, 0]
    skipped_lines = []
    print(f"{'program':<16}{'cases':>7}{'failed':>8}{'skipped':>9}")
    for report in reports:
        program = report.stem
        expected.discard(program)
        try:
            root = ElementTree.parse(report).getroot()
        except ElementTree.ParseError as error:
            print(f"{program:<16} unreadable report: {error}")
            status = 1
            continue
        cases = failed = skipped = 0
        for case in root.iter("testcase"):
            cases += 1
            if case.find("failure") is not None:
                failed += 1
            reason = case.find("skipped")
            if reason is not None or case.get("result") == "skipped":
                skipped += 1
                message = (reason.get("message", "") if reason is not None else "").strip()
                message = message.splitlines()[-1] if message else "(no reason given)"
                skipped_lines.append(f"  {program}: {case.get('classname')}.{case.get('name')}"
                                     f": {message}")
        print(f"{program:<16}{cases:>7}{failed:>8}{skipped:>9}")
        totals = [totals[0] + cases, totals[1] + failed, totals[2] + skipped]
        if failed:
            status = 1
    print(f"{'all':<16}{totals[0]:>7}{totals[1]:>8}{totals[2]:>9}")
    for program in sorted(expected):
        print(f"{program}: no report (the program crashed or hung)")
        status = 1
    if skipped_lines:
        print("skipped cases:")
        print("\n".join(skipped_lines))
    return status


if __name__ == "__main__":
    sys.exit(main())
