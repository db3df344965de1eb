#!/usr/bin/env python3
"""Points a linked PE32+ image's load-configuration entry at the structure that
src/main/windows/load_configuration.cpp puts into it (GNU ld leaves the entry empty)."""
import struct
import sys

MARKER_VERSIONS = struct.pack("<HH", 0x4B45, 0x434C)
STRUCTURE_SIZE = 112  # IMAGE_LOAD_CONFIG_DIRECTORY64 up to SEHandlerCount
LOAD_CONFIG_ENTRY = 10


def main(path):
    with open(path, "rb") as file:
        image = bytearray(file.read())
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{path}: no PE image")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x20B:
        sys.exit(f"{path}: not PE32+")
    entry = optional + 112 + LOAD_CONFIG_ENTRY * 8
    pattern = struct.pack("<II", STRUCTURE_SIZE, 0) + MARKER_VERSIONS
    found = image.find(pattern)
    if found < 0 or image.find(pattern, found + 1) >= 0:
        sys.exit(f"{path}: no single load configuration to point at")
    table = optional + optional_size
    for index in range(sections):
        _, virtual_address, raw_size, raw_offset = struct.unpack_from("<IIII", image, table + index * 40 + 8)
        if raw_offset <= found and found + STRUCTURE_SIZE <= raw_offset + raw_size:
            rva = virtual_address + (found - raw_offset)
            struct.pack_into("<II", image, entry, rva, STRUCTURE_SIZE)
            with open(path, "wb") as file:
                file.write(image)
            return
    sys.exit(f"{path}: the load configuration lies in no section")


if __name__ == "__main__":
    main(sys.argv[1])
