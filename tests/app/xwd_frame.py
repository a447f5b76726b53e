#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Reads the screen of Xvfb (its -fbdir file, in XWD form) without any image library.

Usage:
  xwd_frame.py FILE pixel X Y              prints the colour at X,Y as rrggbb
  xwd_frame.py FILE png OUT X Y W H        writes that part of the screen as a PNG
  xwd_frame.py FILE box RRGGBB X Y W H     prints the bounding box (x y w h) of the pixels of that
                                           colour inside the given part, or nothing
  xwd_frame.py FILE region X Y             prints the bounding box (x y w h) of the area of one
                                           colour around X,Y (4-connected)
  xwd_frame.py FILE bars RRGGBB X Y W H    in that part, whose background is RRGGBB, prints for each
                                           band of rows with ink the right-most column of ink
"""
import struct
import sys
import zlib


class Frame:
    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = struct.unpack(">25I", data[:100])
        header_size = fields[0]
        self.width, self.height = fields[4], fields[5]
        self.byte_order = fields[7]  # 0 LSBFirst, 1 MSBFirst
        bits_per_pixel = fields[11]
        self.bytes_per_line = fields[12]
        ncolors = fields[19]
        if bits_per_pixel != 32:
            raise SystemExit(f"{path}: {bits_per_pixel} bits per pixel, 32 expected")
        self.offset = header_size + ncolors * 12
        self.data = data

    def rgb(self, x, y):
        at = self.offset + y * self.bytes_per_line + x * 4
        b0, b1, b2, b3 = self.data[at:at + 4]
        if self.byte_order == 0:  # pixel 0x00RRGGBB stored least significant byte first
            return b2, b1, b0
        return b1, b2, b3


def write_png(path, frame, x0, y0, w, h):
    rows = bytearray()
    for y in range(y0, y0 + h):
        rows.append(0)
        for x in range(x0, x0 + w):
            rows.extend(frame.rgb(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(argv):
    frame = Frame(argv[1])
    command = argv[2]
    if command == "pixel":
        x, y = int(argv[3]), int(argv[4])
        print("%02x%02x%02x" % frame.rgb(x, y))
        return
    if command == "png":
        write_png(argv[3], frame, *map(int, argv[4:8]))
        return
    if command == "region":
        x, y = int(argv[3]), int(argv[4])
        colour = frame.rgb(x, y)
        seen = bytearray(frame.width * frame.height)
        seen[y * frame.width + x] = 1
        todo = [(x, y)]
        left, top, right, bottom = x, y, x, y
        while todo:
            x, y = todo.pop()
            left, top, right, bottom = min(left, x), min(top, y), max(right, x), max(bottom, y)
            for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                if 0 <= nx < frame.width and 0 <= ny < frame.height and not seen[ny * frame.width + nx]:
                    seen[ny * frame.width + nx] = 1
                    if frame.rgb(nx, ny) == colour:
                        todo.append((nx, ny))
        print(left, top, right - left + 1, bottom - top + 1)
        return
    colour = tuple(int(argv[3][i:i + 2], 16) for i in (0, 2, 4))
    x0, y0, w, h = map(int, argv[4:8])
    if command == "box":
        xs, ys = [], []
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if frame.rgb(x, y) == colour:
                    xs.append(x)
                    ys.append(y)
        if xs:
            print(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
        return
    if command == "bars":
        band = None
        for y in range(y0, y0 + h):
            ink = [x for x in range(x0, x0 + w) if frame.rgb(x, y) != colour]
            if ink:
                band = max(band or 0, max(ink))
            elif band is not None:
                print(band)
                band = None
        if band is not None:
            print(band)
        return
    raise SystemExit(f"unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
