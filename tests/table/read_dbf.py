#!/usr/bin/env python3
"""Prints the structure of a dBASE table as python3-dbfread sees it.

Usage: read_dbf.py TABLE.DBF

One line per field, "NAME TYPE LENGTH DECIMALS", then "records N" and, when
the version byte announces a memo file, "memo".
"""
import sys

import dbfread


def main():
    table = dbfread.DBF(sys.argv[1], load=False, ignore_missing_memofile=True)
    for field in table.fields:
        print(field.name, field.type, field.length, field.decimal_count)
    print("records", table.header.numrecords)
    if table.header.dbversion & 0x80:
        print("memo")


if __name__ == "__main__":
    main()
