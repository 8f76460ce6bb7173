#!/usr/bin/env python3
"""Prints the values of a table's records as python3-dbfread reads them.

Usage: read_values.py TABLE.DBF

One line a record: NAME=value for each field, separated by " | ". Numbers
are printed as Python prints them, dates as YYYY-MM-DD, dates and times as
YYYY-MM-DD HH:MM:SS, memos as their text (binary ones as <binary N bytes>),
None as "-".
"""
import sys

import dbfread


def shown(value):
    if value is None:
        return "-"
    if isinstance(value, bytes):
        return "<binary %d bytes>" % len(value)
    return str(value)


def main():
    table = dbfread.DBF(sys.argv[1], encoding="cp437", ignore_missing_memofile=True,
                        char_decode_errors="replace")
    for record in table:
        print(" | ".join("%s=%s" % (name, shown(value)) for name, value in record.items()))


if __name__ == "__main__":
    main()
