#!/usr/bin/env python3
"""Builds and inspects zip archives for the tests, with Python's own zipfile
module rather than the library under test.

  zip_tool.py make OUT.zip ENTRIES.json   ENTRIES.json: {"comment": str, "entries": [
      {"name": str, "text": str, "method": "stored"|"deflated",
       "comment": str, "date": [y, m, d, H, M, S], "zip64": bool}]}
  zip_tool.py dump IN.zip              one JSON line per entry, in order: name,
      method, CRC, date, comment, and the entry's raw (still compressed) bytes
      in hex; then a line with the archive's comment.
  zip_tool.py cat IN.zip NAME          the entry's text.
"""
import json
import struct
import sys
import zipfile

METHODS = {"stored": zipfile.ZIP_STORED, "deflated": zipfile.ZIP_DEFLATED}


def make(out, entries_path):
    with open(entries_path, encoding="utf-8") as f:
        layout = json.load(f)
    with zipfile.ZipFile(out, "w") as archive:
        for entry in layout["entries"]:
            info = zipfile.ZipInfo(entry["name"], tuple(entry.get("date", [2024, 5, 1, 12, 30, 0])))
            info.compress_type = METHODS[entry.get("method", "deflated")]
            info.comment = entry.get("comment", "").encode()
            with archive.open(info, "w", force_zip64=entry.get("zip64", False)) as f:
                f.write(entry["text"].encode())
        archive.comment = layout.get("comment", "").encode()


def raw_bytes(path, info):
    with open(path, "rb") as f:
        f.seek(info.header_offset)
        header = f.read(30)
        name_length, extra_length = struct.unpack("<HH", header[26:30])
        f.seek(info.header_offset + 30 + name_length + extra_length)
        return f.read(info.compress_size)


def dump(path):
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            print(json.dumps({
                "name": info.filename,
                "method": info.compress_type,
                "crc": info.CRC,
                "date": list(info.date_time),
                "comment": info.comment.decode(),
                "raw": raw_bytes(path, info).hex(),
            }, sort_keys=True))
        print(json.dumps({"archive comment": archive.comment.decode()}))


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "cat":
        with zipfile.ZipFile(sys.argv[2]) as archive:
            sys.stdout.buffer.write(archive.read(sys.argv[3]))
    else:
        dump(sys.argv[2])
