#!/usr/bin/env python3
"""Writes a table (and its memo file) with python3-dbf.

Usage: write_dbf.py SPEC.json

SPEC holds {"path": "/dir/NAME.DBF", "fields": "NAAM C(20); GEBDAT D; ...",
"records": [{"deleted": false, "values": [...]}, ...]} and optionally "type",
python3-dbf's kind of table ("db3", the default, "clp", "fp" or "vfp").
Values by field type: C and M hex of the CP437 bytes, D "YYYYMMDD" or null,
T "YYYYMMDDHHMMSS" or null, L true/false/null, N, F, I, Y and B a number.
"""
import datetime
import decimal
import json
import sys

import dbf


def field_types(fields):
    types = []
    for item in fields.split(";"):
        item = item.strip()
        if item:
            types.append(item.split()[1][0].upper())
    return types


def value_of(kind, value):
    if kind in "CM":
        return bytes.fromhex(value).decode("cp437")
    if kind == "D":
        if value is None:
            return None
        return datetime.date(int(value[0:4]), int(value[4:6]), int(value[6:8]))
    if kind == "T":
        if value is None:
            return None
        return datetime.datetime(*(int(value[i:i + n]) for i, n in
                                   ((0, 4), (4, 2), (6, 2), (8, 2), (10, 2), (12, 2))))
    if kind == "Y" and value is not None:
        return decimal.Decimal(str(value))
    return value


def main():
    with open(sys.argv[1], encoding="ascii") as f:
        fixture = json.load(f)
    kinds = field_types(fixture["fields"])
    table = dbf.Table(fixture["path"], fixture["fields"], dbf_type=fixture.get("type", "db3"),
                      codepage="cp437")
    table.open(mode=dbf.READ_WRITE)
    for record in fixture["records"]:
        values = tuple(value_of(k, v) for k, v in zip(kinds, record["values"]))
        table.append(values)
        if record.get("deleted"):
            dbf.delete(table[-1])
    table.close()


if __name__ == "__main__":
    main()
