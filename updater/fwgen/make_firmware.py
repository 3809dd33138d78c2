#!/usr/bin/env python3
"""Writes the three files an updater copy carries as resources: a CFU offer, a payload and DeviceInfo.txt.

The images are TEST IMAGES for the simulated CFU device: the offer has the layout the updater sends and the payload
is generated data (a marker text, then bytes from a seeded hash), not firmware of any real device.

  ImgPacketFile.offer.bin    16 bytes: tag, component id, version word, bank
  ImgPacketFile.payload.bin  records: address (u32 LE), data length, that many data bytes (52; the last may be
                             shorter)
  DeviceInfo.txt             vendor id, product id, usage page, usage, report-caps check byte, hide flag (CR LF)
"""
import argparse
import hashlib
import os
import struct
import sys

RECORD_DATA = 52
MARKER = b"KESTRO CFU TEST IMAGE - NOT DEVICE FIRMWARE"


def number(text):
    return int(text, 0)


def offer_bytes(tag, component, version, bank):
    offer = bytearray(16)
    offer[1] = tag & 0x0F
    offer[2] = component & 0xFF
    offer[4:8] = struct.pack("<I", version)
    offer[12] = ((bank & 0x03) << 4) | 0x04   # bits 0-3: protocol revision 4
    return bytes(offer)


def payload_bytes(records, seed, base_address, last_length=RECORD_DATA):
    data = bytearray()
    counter = 0
    needed = records * RECORD_DATA
    stream = bytearray(MARKER)
    while len(stream) < needed:
        stream += hashlib.sha256(f"{seed}:{counter}".encode()).digest()
        counter += 1
    out = bytearray()
    for index in range(records):
        length = last_length if index == records - 1 else RECORD_DATA
        chunk = stream[index * RECORD_DATA:index * RECORD_DATA + length]
        out += struct.pack("<IB", base_address + index * RECORD_DATA, length) + chunk
    return bytes(out)


def device_info_text(vid, pid, usage_page, usage, caps_check, hide):
    lines = [f"0x{vid:04x}", f"0x{pid:04x}", f"0x{usage_page:04x}", f"0x{usage:04x}", f"0x{caps_check:02x}", str(hide)]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def write_if_changed(path, content):
    try:
        with open(path, "rb") as existing:
            if existing.read() == content:
                return
    except OSError:
        pass
    with open(path + ".tmp", "wb") as out:
        out.write(content)
    os.replace(path + ".tmp", path)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out-dir", required=True)
    parser.add_argument("--vid", type=number, required=True)
    parser.add_argument("--pid", type=number, required=True)
    parser.add_argument("--usage-page", type=number, default=0xFF0B)
    parser.add_argument("--usage", type=number, default=0x0104)
    parser.add_argument("--caps-check", type=number, default=0x02)
    parser.add_argument("--hide", type=int, choices=(0, 1), default=0)
    parser.add_argument("--component", type=number, default=0x0F)
    parser.add_argument("--version", type=number, default=0x10003001)
    parser.add_argument("--bank", type=number, default=0)
    parser.add_argument("--tag", type=number, default=0)
    parser.add_argument("--records", type=int, default=3705)
    parser.add_argument("--base-address", type=number, default=0)
    parser.add_argument("--last-length", type=int, default=RECORD_DATA, help="data bytes of the last record (1-52)")
    parser.add_argument("--seed", default="pyrelt")
    args = parser.parse_args(argv)

    os.makedirs(args.out_dir, exist_ok=True)
    write_if_changed(os.path.join(args.out_dir, "ImgPacketFile.offer.bin"),
                     offer_bytes(args.tag, args.component, args.version, args.bank))
    write_if_changed(os.path.join(args.out_dir, "ImgPacketFile.payload.bin"),
                     payload_bytes(args.records, args.seed, args.base_address, args.last_length))
    write_if_changed(os.path.join(args.out_dir, "DeviceInfo.txt"),
                     device_info_text(args.vid, args.pid, args.usage_page, args.usage, args.caps_check, args.hide))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
