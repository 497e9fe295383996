"""Byte encoders for the chunked record format, for the database tables that the data
tool cannot yet show by name: those are written as "chunkNN" hex sections.

record: chunks (packed field number, packed length, payload), then a packed 0
list:   packed count, then per item a packed ID and the item's record
"""
import struct


def packed(value):
    value &= 0xFFFFFFFF
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(groups))


def text(s):
    return s.encode("cp1252")


class Rec:
    """A record under construction: fields are added in any order, written ascending."""

    def __init__(self):
        self.fields = {}

    def int(self, field, value):
        self.fields[field] = packed(value)
        return self

    def byte(self, field, value):
        self.fields[field] = bytes([value & 0xFF])
        return self

    def str(self, field, value):
        self.fields[field] = text(value)
        return self

    def raw(self, field, data):
        self.fields[field] = bytes(data)
        return self

    def sub(self, field, encoded):
        self.fields[field] = encoded
        return self

    def words(self, field, values):
        self.fields[field] = b"".join(struct.pack("<H", v & 0xFFFF) for v in values)
        return self

    def ints32(self, field, values):
        self.fields[field] = b"".join(struct.pack("<i", v) for v in values)
        return self

    def idset(self, count_field, block_field, members, size):
        """An ID set: a count and one byte per ID (1 = member)."""
        block = bytes(1 if (i + 1) in members else 0 for i in range(size))
        self.int(count_field, size)
        self.raw(block_field, block)
        return self

    def ranks(self, count_field, block_field, ranks):
        self.int(count_field, len(ranks))
        self.raw(block_field, bytes(ranks))
        return self

    def encode(self):
        out = bytearray()
        for field in sorted(self.fields):
            payload = self.fields[field]
            out += packed(field) + packed(len(payload)) + payload
        out += packed(0)
        return bytes(out)


def lst(items):
    """items: list of (id, Rec or bytes)."""
    out = bytearray(packed(len(items)))
    for ident, rec in items:
        out += packed(ident)
        out += rec.encode() if isinstance(rec, Rec) else rec
    return bytes(out)


def sound(name, volume=100, tempo=100, balance=50):
    return Rec().str(1, name).int(3, volume).int(4, tempo).int(5, balance).encode()
