#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora and saved crash inputs as files.

fuzz-seeds.py SOURCE_ROOT OUT_DIR [DATA_DIR...]

OUT_DIR/Corpus/<Target>/ receives small valid inputs of each target's format, written here or
taken from the tree (shaders, the recorded run, the hostile language files); serialized files,
the built-in resources and the stored objects in them (every class's, meshes, fonts, animation
clips) come from the built data folders given (the sample's and the game's Data folders the
build writes). OUT_DIR/Crashes/<Target>/ receives the saved crash inputs, kept in the tree as hex
text: Tests/Fuzz/Crashes/<Target>-<what>.hex, pairs of hex digits with blanks, line breaks and
"|" between them, "#" starting a comment to the end of its line. Both folders are written anew.
"""
import os
import shutil
import struct
import sys
import zlib

SOURCE, OUT = sys.argv[1], sys.argv[2]
DATA_DIRS = [d for d in sys.argv[3:] if os.path.isdir(d)]
CORPUS = os.path.join(OUT, "Corpus")
CRASHES = os.path.join(OUT, "Crashes")

# Stored objects taken from the built data for the object targets, by class ID.
MESH_CLASS, FONT_CLASS, CLIP_CLASS = 43, 128, 74
MAX_SEED = 256 * 1024
# Of every class, the smallest few distinct stored forms and the largest below this size.
STORED_PER_CLASS = 3
STORED_LARGEST = 64 * 1024
# Serialized files of the data folders: the smallest few of each folder, besides its mainData.
FILES_PER_FOLDER = 5


class Bits:
    """Bits most significant first, no alignment, as the network kit's bit stream writes them."""

    def __init__(self):
        self.bits = []

    def put(self, value, count):
        self.bits += [(value >> (count - 1 - i)) & 1 for i in range(count)]
        return self

    def flag(self, value):
        return self.put(1 if value else 0, 1)

    def u8(self, v):
        return self.put(v & 0xFF, 8)

    def u16(self, v):
        return self.put(v & 0xFFFF, 16)

    def u32(self, v):
        return self.put(v & 0xFFFFFFFF, 32)

    def f32(self, v):
        return self.u32(struct.unpack(">I", struct.pack(">f", v))[0])

    def f64(self, v):
        return self.put(struct.unpack(">Q", struct.pack(">d", v))[0], 64)

    def raw(self, data):
        for b in data:
            self.u8(b)
        return self

    def text(self, t):
        t = t.encode() if isinstance(t, str) else t
        return self.put(len(t), 13).raw(t)

    def allocated_view(self, number):
        return self.put(0b01, 2).put(number, 14)

    def bytes(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def messages(*parts):
    """Messages for FuzzSupport::SplitMessages: each a 2-byte little-endian length, then it."""
    return b"".join(struct.pack("<H", len(m)) + m for m in parts)


def seed(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def source_text(path):
    with open(os.path.join(SOURCE, path), "rb") as f:
        return f.read()


# Images: PNG files of several colour types, written with zlib.
def png(width, height, colour_type, bit_depth, rows, extra=b"", interlace=0):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, interlace)
    raw = b"".join(b"\0" + row for row in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def image_seeds():
    def pchunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    seed("Image", "rgb-4x4.png", png(4, 4, 2, 8, [bytes(sum(([x * 60, y * 60, 200] for x in range(4)), [])) for y in range(4)]))
    seed("Image", "rgba-3x2.png", png(3, 2, 6, 8, [bytes([10, 20, 30, 255] * 3), bytes([200, 100, 50, 128] * 3)]))
    seed("Image", "grey-5x3.png", png(5, 3, 0, 8, [bytes([0, 64, 128, 192, 255])] * 3))
    seed("Image", "grey-alpha-2x2-16bit.png", png(2, 2, 4, 16, [bytes([1, 2, 3, 4] * 2)] * 2))
    palette = pchunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])) + pchunk(b"tRNS", bytes([0, 128]))
    seed("Image", "palette-8x2-4bit.png", png(8, 2, 3, 4, [bytes([0x01, 0x23, 0x30, 0x12])] * 2, palette))
    gamma = pchunk(b"gAMA", struct.pack(">I", 45455))
    seed("Image", "interlaced-gamma-9x9.png", png(9, 9, 2, 8, [bytes(range(y, y + 27)) for y in range(9)], gamma, 1))
    # The start of a baseline JPEG (markers the decoder walks before it fails on the cut).
    seed("Image", "jpeg-start.jpg", bytes.fromhex(
        "ffd8ffe000104a46494600010100000100010000"
        "ffdb004300" + "01" * 64 +
        "ffc0000b080004000401011100"
        "ffc4001f0000010501010101010100000000000000000102030405060708090a0b"
        "ffda0008010100003f00" + "d2cf20" + "ffd9"))


def shader_seeds():
    folder = os.path.join(SOURCE, "Content", "Shaders")
    shaders = sorted(os.listdir(folder), key=lambda n: (os.path.getsize(os.path.join(folder, n)), n))
    # The first byte picks the renderer the text is parsed for.
    for index, name in enumerate(shaders[:8] + shaders[-2:]):
        seed("ShaderText", name, bytes([index % 11]) + source_text(os.path.join("Content", "Shaders", name)))


def service_state_seeds():
    # The first byte picks the file: 0 the cloud store, 1 game services, 2 the music library.
    seed("ServiceState", "cloud-store", b"\0velta-cloud-store 1\navailable\t1\nvalue\tcoins\\tbest\t42.5\nvalue\tlevel\t3\n")
    seed("ServiceState", "game-services", b"\1velta-game-services 1\nsupported\t1\nos\t4.1\nauthentication\t1\n"
         b"authenticated\t0\nlatency\t0.25\nfailing\t0\nnow\t1000\nlocal\tPilot\tG:1\t0\t\n"
         b"friend\tG:2\nplayer\tWing\tG:2\t1\t89504e47\nboard\tvelta.best\tBest run\n"
         b"score\tG:2\t1,200\t1200\t999.5\t1\nachievement\tvelta.first\t100\t1\t0\t998\n"
         b"description\tvelta.first\tFirst flight\tYou flew\tFly once\t0\t10\t\n")
    seed("ServiceState", "music-library", b"\2velta-music-library 1\nstate\t1\ncurrent\t1\npicker\t0\n"
         b"item\tOpening\tThe Band\nitem\tSecond\\nline\tOther\\\\one\n")


def input_script_seeds():
    seed("InputScript", "recorded-run.txt", source_text(os.path.join("scripts", "recorded-run.txt")))


def preference_seeds():
    def text(s):
        s = s.encode()
        return struct.pack("<I", len(s)) + s
    entries = [(1, "VeltaGraphicsQuality", struct.pack("<i", 2)), (2, "volume", struct.pack("<f", 0.5)),
               (3, "name", text("Pilot")), (3, "a", text("\u00e9t\u00e9"))]
    body = b"".join(bytes([kind]) + text(key) + value for kind, key, value in entries)
    seed("PreferenceStore", "four-values", b"VPRF" + struct.pack("<II", 1, len(entries)) + body)
    seed("PreferenceStore", "empty", b"VPRF" + struct.pack("<II", 1, 0))


def audio_seeds():
    # The first byte picks how: bit 0 raw PCM (bits 1-2 its format, bit 3 two channels), bit 4
    # decoding in pieces.
    samples = b"".join(struct.pack("<h", (i * 1200) % 30000 - 15000) for i in range(64))

    def wav(channels, rate, bits, data):
        fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits)
        body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
        return b"RIFF" + struct.pack("<I", len(body)) + body

    def aiff(channels, rate, data):
        # 80-bit extended sample rate.
        exponent = 16383 + rate.bit_length() - 1
        mantissa = rate << (64 - rate.bit_length())
        comm = struct.pack(">hIh", channels, len(data) // (2 * channels), 16) + struct.pack(">HQ", exponent, mantissa)
        ssnd = struct.pack(">II", 0, 0) + bytes(b for i in range(0, len(data), 2) for b in (data[i + 1], data[i]))
        body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
        return b"FORM" + struct.pack(">I", len(body)) + body

    seed("AudioData", "mono16.wav", b"\0" + wav(1, 22050, 16, samples))
    seed("AudioData", "stereo16-pieces.wav", b"\x10" + wav(2, 44100, 16, samples))
    seed("AudioData", "mono8.wav", b"\0" + wav(1, 8000, 8, bytes(range(0, 256, 4))))
    seed("AudioData", "stereo.aiff", b"\0" + aiff(2, 22050, samples))
    seed("AudioData", "raw-pcm16", b"\x03" + samples)
    seed("AudioData", "raw-pcm8-stereo-pieces", b"\x19" + bytes(range(128)))


# Serialized files: a small one written here, and those of the built data.
def serialized_file(objects, version="3.5.5f3", platform=9):
    """objects: (localID, classID, bytes). Version 9, little-endian objects, no type trees."""
    meta = version.encode() + b"\0" + struct.pack("<III", platform, 0, 0) + struct.pack("<I", len(objects))
    data = b""
    for local_id, class_id, body in objects:
        meta += struct.pack("<IIIIHH", local_id, len(data), len(body), class_id, class_id, 0)
        data += body
        data += b"\0" * (-len(data) % 8)
    meta += struct.pack("<I", 0) + b"\0"
    offset = (20 + len(meta) + 15) // 16 * 16
    header = struct.pack(">IIII", len(meta), offset + len(data), 9, offset) + b"\0\0\0\0"
    return (header + meta).ljust(offset, b"\0") + data


def stored_objects(path):
    """The (classID, bytes) of the objects of a version-9 little-endian file, or nothing."""
    with open(path, "rb") as f:
        blob = f.read()
    try:
        meta_size, file_size, version, offset = struct.unpack(">IIII", blob[:16])
        if version != 9 or blob[16] != 0 or file_size > len(blob):
            return []
        meta = blob[20:20 + meta_size]
        at = meta.index(b"\0") + 1
        platform, type_tree, long_ids = struct.unpack("<III", meta[at:at + 12])
        at += 12
        if type_tree or long_ids:
            return []
        (count,) = struct.unpack("<I", meta[at:at + 4])
        at += 4
        found = []
        for _ in range(count):
            local_id, start, size, class_id, _, _ = struct.unpack("<IIIIHH", meta[at:at + 20])
            at += 20
            found.append((class_id, blob[offset + start:offset + start + size]))
        return found
    except (struct.error, ValueError, IndexError):
        return []


def serialized_seeds():
    # A game object (no components, layer 0, name, tag 0, active) and a transform at the origin.
    game_object = struct.pack("<i", 0) + struct.pack("<I", 6) + b"Player" + b"\0\0" + struct.pack("<HBx", 0, 1)
    transform = struct.pack("<ii", 0, 0) + struct.pack("<4f", 0, 0, 0, 1) + struct.pack("<3f", 0, 0, 0) + \
        struct.pack("<3f", 1, 1, 1) + struct.pack("<i", 0) + struct.pack("<ii", 0, 0)
    seed("SerializedFile", "written-here", serialized_file([(1, 1, game_object), (2, 4, transform)]))
    stored = {}
    for index, folder in enumerate(DATA_DIRS):
        files = sorted((os.path.getsize(os.path.join(folder, n)), n) for n in os.listdir(folder)
                       if os.path.isfile(os.path.join(folder, n)))
        kept = [n for size, n in files if size <= MAX_SEED and n != "mainData"][:FILES_PER_FOLDER]
        kept += [n for size, n in files if n == "mainData"]
        for name in kept:
            seed("SerializedFile", "data%d-%s" % (index, name.replace(" ", "-")), open(os.path.join(folder, name), "rb").read())
        for size, name in files:
            path = os.path.join(folder, name)
            if name == "velta default resources":
                seed("BuiltinResources", "data%d" % index, open(path, "rb").read())
            for class_id, body in stored_objects(path):
                stored.setdefault(class_id, set()).add(body)
    for class_id, bodies in sorted(stored.items()):
        by_size = sorted(bodies, key=lambda b: (len(b), b))
        chosen = by_size[:STORED_PER_CLASS] + [b for b in by_size if len(b) <= STORED_LARGEST][-1:]
        for index, body in enumerate(dict.fromkeys(chosen)):
            seed("StoredObject", "class%d-%d" % (class_id, index), struct.pack("<i", class_id) + body)
    for target, class_id in (("Mesh", MESH_CLASS), ("Font", FONT_CLASS), ("AnimationClip", CLIP_CLASS)):
        # The smallest few of each distinct size.
        bodies = sorted((b for b in stored.get(class_id, ()) if len(b) <= MAX_SEED), key=lambda b: (len(b), b))[:6]
        for index, body in enumerate(bodies):
            seed(target, "stored-%d" % index, body)
    # PVRTC data is any bytes of the image's size: the built textures' own bytes serve, cut to
    # each size (format byte, then the width's and height's powers of two).
    textures = sorted(stored.get(28, ()), key=len)
    payload = b"".join(textures)[:16384] or bytes((i * 37 + 11) & 0xFF for i in range(16384))
    for format_index, w, h in ((0, 3, 3), (1, 4, 4), (2, 3, 3), (3, 5, 4), (0, 0, 0), (3, 1, 6), (1, 6, 6), (2, 4, 3)):
        bpp = 2 if format_index < 2 else 4
        block_w = 8 if bpp == 2 else 4
        blocks = max((1 << w) // block_w, 2) * max((1 << h) // 4, 2)
        seed("PVRTC", "format%d-%dx%d" % (30 + format_index, 1 << w, 1 << h), bytes([format_index, w, h]) + payload[:blocks * 8])


def web_stream_seeds():
    # The first byte says where the download is cut in two.
    import lzma

    def body(files):
        directory = 4 + sum(len(name) + 1 + 8 for name, _ in files)
        out = struct.pack(">I", len(files))
        offset = directory
        for name, data in files:
            out += name.encode() + b"\0" + struct.pack(">II", offset, len(data))
            offset += len(data)
        return out + b"".join(data for _, data in files)

    def stream(compressed, payload, level_ends):
        header = (b"VeltaWeb" if compressed else b"VeltaRaw") + b"\0" + struct.pack(">I", 3) + b"1\0" + b"3.5.5f3\0"
        header += struct.pack(">I", 0)
        size_at = len(header)
        header += struct.pack(">III", 0, 1 if level_ends else 0, len(level_ends))
        for end in level_ends:
            header += struct.pack(">II", 0, end)
        complete_at = len(header)
        header += struct.pack(">II", 0, 0)
        header = bytearray(header)
        header[size_at:size_at + 4] = struct.pack(">I", len(header))
        header[complete_at:complete_at + 4] = struct.pack(">I", len(header) + len(payload))
        return bytes(header) + payload

    files = [("mainData", bytes(range(97, 123)) * 8), ("level0", b"level zero " * 20), ("level1", b"one")]
    plain = body(files)
    ends, at = [], 4 + sum(len(name) + 1 + 8 for name, _ in files)
    for _, data in files:
        at += len(data)
        ends.append(at)
    seed("WebStream", "raw", b"\x80" + stream(False, plain, ends))
    packed = bytearray(lzma.compress(plain, format=lzma.FORMAT_ALONE, filters=[{"id": lzma.FILTER_LZMA1, "preset": 1}]))
    packed[5:13] = struct.pack("<Q", len(plain))
    seed("WebStream", "lzma", b"\x40" + stream(True, bytes(packed), ends))


def http_seeds():
    seed("HttpResponse", "length", b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\nhello")
    seed("HttpResponse", "chunked", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n3\r\nefg\r\n0\r\n\r\n")
    seed("HttpResponse", "to-the-close", b"HTTP/1.0 200 OK\r\nX-Velta: 1\r\n\r\nuntil the connection closes")
    seed("HttpResponse", "not-found", b"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found")
    seed("HttpResponse", "redirect", b"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n")
    seed("HttpResponse", "challenge", b"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\nContent-Length: 4\r\n\r\nnope")


def peer_packet_seeds():
    # The first byte is the ordering channel; the rest one message of the engine's protocol.
    messages = {
        "state-update": "00 7f 4005", "rpc-batch": "00 80 4005",
        "player-ids": "00 81 00000001 00000000 00000005 00000032 00000001 00000004",
        "view-ids-request": "00 82 00000000", "second-client-init": "00 83 00000001",
        "destroy": "00 84 80fffffe5baa 01", "relayed": "00 85 80fffffe5baa 83 00000001",
        "batch-request": "00 86 00000001 0010", "stamped": "00 1b 0000000000000000 c8",
        "kit-identifier": "00 01", "other-channel": "05 80 4005",
    }
    for name, digits in messages.items():
        seed("PeerPackets", name, bytes.fromhex(digits.replace(" ", "")))


def content_text_seeds():
    # The first byte picks the reader: 0 OBJ, 1 texture, 2 primitive, 3 tone, 4 scene parameters.
    for root, _, names in os.walk(os.path.join(SOURCE, "Content")):
        for name in sorted(names):
            if name.endswith(".obj") and os.path.getsize(os.path.join(root, name)) <= MAX_SEED:
                seed("ContentText", name, b"\0" + open(os.path.join(root, name), "rb").read())
    seed("ContentText", "quad.obj", b"\0v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n"
         b"f 1/1/1 2/2/1 3/2/1 4/1/1\n")
    seed("ContentText", "checker", b"\1{kind: checker, size: [16, 8], format: RGB24, colors: [[1, 0, 0, 1], [0, 0, 1, 1]], cells: 4}")
    seed("ContentText", "noise", b"\1{kind: noise, size: [8, 8], format: RGBA32, colors: [[0, 0, 0, 1], [1, 1, 1, 0.5]], seed: 7}")
    seed("ContentText", "gradient", b"\1{kind: gradient, size: [4, 32], format: Alpha8, colors: [[0, 0, 0, 0], [1, 1, 1, 1]]}")
    seed("ContentText", "sphere", b"\2Sphere")
    seed("ContentText", "cube", b"\2Cube")
    seed("ContentText", "tone", b"\3{frequency: 440, seconds: 0.01, rate: 8000, amplitude: 0.25}")
    seed("ContentText", "parameters", b"\4- GameObject: {m_Name: ${name}, speed: ${speed=3}, other: ${missing=none}}\n")


def language_file_seeds():
    # The game's own languages (the text assets of Content/Game/Assets/Languages.yaml: a name,
    # then the file's lines as a literal block), and a few lines of every shape the reader meets.
    name, lines, block = None, [], False
    for line in source_text(os.path.join("Content", "Game", "Assets", "Languages.yaml")).decode().splitlines() + ["- end"]:
        if line.startswith("- "):
            if name and lines:
                seed("LanguageFile", name, "\n".join(lines) + "\n")
            name, lines, block = None, [], False
        elif line.strip().startswith("m_Name:"):
            name = line.split(":", 1)[1].strip()
        elif line.strip().startswith("m_Script: |"):
            block = True
        elif block and (line.startswith("      ") or not line.strip()):
            lines.append(line[6:])
        else:
            block = False
    seed("LanguageFile", "shapes", "\ufeffTitle = Sky Run\r\nPlay=Play = now\n\n  \t\nno equals here\n= no key\n"
         "Caf\u00e9 = \u00e9t\u00e9 \u263a\nTitle = Later wins\nlast line without a break".encode())
    seed("LanguageFile", "broken-utf8", b"Key = \xc3\x28 \xff \xe2\x82\nOther = fine\n")
    # Hand-made hostile files: the fuzzer cannot see into the reader (Tests/Fuzz/LanguageFile.cpp
    # says why), so these reach its corners on purpose.
    hostile = {
        "empty": b"",
        "control-bytes-only": bytes(range(32)) * 8,
        "carriage-returns": b"\r" * 4096 + b"A = a\r\n\rB = b\n\r",
        "one-long-line": b"Key = " + b"v" * 65536,
        "long-key-no-value": b"k" * 65536 + b" =",
        "equals-only": b"=\n==\n= =\n====a=b\na=\n=b\na==b\n= = =\n",
        "overlong-and-surrogates": b"A = \xc0\xaf\xe0\x80\xaf\nB = \xed\xa0\x80\xed\xbf\xbf\nC = \xf4\x90\x80\x80\xf8\x88\x80\x80\x80\n",
        "lone-continuations": b"\x80\x81 = \xbf\xbf\nD = \xc3",
        "cut-at-the-end": b"E = caf\xc3",
        "marks-everywhere": b"\xef\xbb\xbf\xef\xbb\xbfF\xef\xbb\xbf = \xef\xbb\xbf\n\xef\xbb\xbf=\xef\xbb\xbf\n",
        "nul-inside": b"G\0H = in\0side\nI = \0\n",
        "one-key-many-times": b"Same = 1\n" * 20000,
        "many-keys": b"".join(b"K%d = %d\n" % (i, i) for i in range(20000)),
        "white-space-keys": "\u3000\u2028 = \u00a0\n\u0085=\u200b\n\t\x0b\x0c = x\n".encode(),
        "utf16": "\ufeffTitle = Sky Run\n".encode("utf-16-le"),
        "single-ff": b"\xff",
    }
    for name, data in hostile.items():
        seed("LanguageFile", "hostile-" + name, data)


def state_file_seeds():
    seed("ReviewPrompt", "counted", "velta-review-prompt 1\nlaunches\t3\nfirst\t1700000000.5\nlast\t0\n")
    seed("ReviewPrompt", "prompted", "velta-review-prompt 1\nlaunches\t2147483647\nfirst\t1\nlast\t1.7976931348623157e+308\n")
    seed("ReviewPrompt", "header-only", "velta-review-prompt 1\n")
    # The cut between the two information files, the folder, then both files.
    shared = b"2147483647\n1\n1700000000\n"
    folder = b"-1\n1700000000\n2\nmainData\nlevel0\n"
    seed("AssetCache", "two-files", bytes([len(shared) * 255 // (len(shared) + len(folder)) + 1, 0]) + shared + folder)
    seed("AssetCache", "versioned-expired", bytes([128, 1]) + b"100\n1\n0\n" + b"-1\n5\n0\n")
    seed("AssetCache", "no-names", bytes([0, 2]) + b"-1\n1700000000\n9\n")


def network_seeds():
    # The master server's answers: identifier, text, redirect, and a host list of the reply's 13
    # columns (the master server's four, the host's eight, its text).
    reply = Bits().u16(13)
    for name, kind in (("__rowId", 0), ("__rowCreator", 0), ("__lastPing", 0), ("__created", 0), ("NAT", 0), ("Game name", 1),
                       ("Connected players", 0), ("Player limit", 0), ("Password protected", 0), ("IP address", 2),
                       ("Port", 0), ("Comment", 1), ("__hostText", 1)):
        reply.text(name).u8(kind)
    reply.u32(2)
    for row, (game, port) in enumerate((("Hill Run", 25000), ("Dune Race", 25001))):
        reply.u32(row + 1)
        for number in (row, 7, 1000, 1000):
            reply.flag(False).f64(number)
        address = b"192.168.1.20".ljust(16, b"\0") + b"10.0.0.2".ljust(16, b"\0")
        reply.flag(False).f64(1).flag(False).text(game).flag(False).f64(2).flag(False).f64(8).flag(False).f64(0)
        reply.flag(False).u32(len(address)).raw(address).flag(False).f64(port).flag(False).text("fast laps").flag(False).text(game)
    seed("MasterServer", "host-list", messages(bytes([78]) + reply.bytes()))
    seed("MasterServer", "empty-list", messages(bytes([78]) + Bits().u16(0).u32(0).bytes(), bytes([79]), bytes([80])))
    seed("MasterServer", "identifier-and-text", messages(bytes([200]) + struct.pack(">I", 77),
                                                         bytes([202]) + struct.pack(">i", 5) + b"hello"))
    seed("MasterServer", "redirect", messages(bytes([201]) + bytes.fromhex("80fffffe5baa") + bytes.fromhex("80fffffe5bab"), bytes([78])))
    seed("MasterServer", "connection-events", messages(bytes([14]), bytes([28]) + bytes(8), bytes([16]), bytes([19]), bytes([20]),
                                                       bytes([22]), bytes([15])))
    # The connection tester's replies (first byte: 0 the NAT type test, 1 the port test).
    seed("ConnectionTester", "nat-type", bytes([0]) + messages(bytes([14]), bytes([108, 2])))
    seed("ConnectionTester", "port-answer", bytes([1]) + messages(bytes([16]), bytes([254])))
    seed("ConnectionTester", "refused", bytes([1]) + messages(bytes([18])))
    seed("ConnectionTester", "bad-nat-type", bytes([0]) + messages(bytes([14]), bytes([108]), bytes([108, 9])))
    # A network view's states (first byte: bit 0 an Animation observed, bit 1 unreliable), each
    # message a byte (bit 0: initial) and the packer's fields.
    full = Bits()
    for v in (1.5, -2.0, 3.25, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0):
        full.f32(v)
    delta = Bits()
    for index, v in enumerate((1.5, -2.0, 3.25, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0)):
        delta.flag(index % 3 == 0)
        if index % 3 == 0:
            delta.f32(v + 1)
    seed("NetworkViewState", "transform-unreliable", bytes([2]) + messages(b"\1" + full.bytes(), b"\0" + full.bytes()))
    seed("NetworkViewState", "transform-delta", bytes([0]) + messages(b"\1" + full.bytes(), b"\0" + delta.bytes(), b"\0" + delta.bytes()))
    animation = Bits()
    for enabled, weight, time in ((True, 1.0, 0.25), (False, 0.0, 0.0)):
        animation.flag(enabled).f32(weight).f32(time)
    seed("NetworkViewState", "animation-unreliable", bytes([3]) + messages(b"\1" + animation.bytes()))
    animated_delta = Bits()
    for enabled, weight, time in ((True, 1.0, 0.25), (True, 0.5, 0.75)):
        animated_delta.flag(True).flag(enabled).flag(True).f32(weight).flag(True).f32(time)
    seed("NetworkViewState", "animation-delta", bytes([1]) + messages(b"\1" + animated_delta.bytes(), b"\0" + animated_delta.bytes()))
    # Script remote calls to view 60 (first byte: the method of Tests/Fuzz/Managed/RPCReceiver.cs).
    def call(method, fill, mode=0):
        return bytes([method]) + fill(Bits().allocated_view(60).put(mode, 3)).bytes()
    seed("RPCArguments", "all-types", call(0, lambda b: b.flag(True).u32(42).f32(0.5).text("caf\u00e9").u32(1).allocated_view(61)
                                            .f32(1).f32(2).f32(3).f32(0).f32(0).f32(0).f32(1).u32(3).raw(b"\1\2\3")))
    seed("RPCArguments", "texts", call(1, lambda b: b.text("one").text("").text("three")))
    seed("RPCArguments", "blocks", call(2, lambda b: b.u32(2).raw(b"ab").u32(7).u32(0)))
    seed("RPCArguments", "values", call(3, lambda b: b.f32(1).f32(2).f32(3).f32(0).f32(0).f32(0).f32(1).f32(4).f32(5).f32(6)
                                         .put(0, 2).put(3, 4).put(9, 10).u32(2)))
    seed("RPCArguments", "numbers", call(4, lambda b: b.u32(1).f32(2.5).flag(False).u32(0xFFFFFFFF).f32(-0.0).flag(True)))
    seed("RPCArguments", "info", call(5, lambda b: b.text("x")))
    seed("RPCArguments", "nothing-buffered", call(6, lambda b: b, mode=4))
    seed("RPCArguments", "refused", call(7, lambda b: b.f32(1).f32(1).f32(1).f32(1).u32(1).u32(5)))
    seed("RPCArguments", "routine", call(8, lambda b: b.u32(3)))
    seed("RPCArguments", "relayed", call(4, lambda b: b.flag(True).u32(5).u32(1), mode=3))
    # The hand-shake: the first byte the role (0 the kit accepts, 1 it connects, 2 datagrams);
    # messages start with their channel byte (32 the hand-shake's).
    hello = bytes([2]) + struct.pack(">Q", 0x1122334455667788) + bytes(32) + struct.pack(">Q", 1000)
    seed("PeerHandshake", "hello", bytes([0]) + messages(bytes([32]) + hello, bytes([32, 5]) + bytes(8), bytes([0, 0x83])))
    challenge = bytes([1]) + struct.pack(">Q", 0x99AABBCCDDEEFF00) + bytes(range(16)) + struct.pack(">Q", 1000)
    seed("PeerHandshake", "challenge-welcome", bytes([1]) + messages(bytes([32]) + challenge, bytes([32, 3]) + struct.pack(">Q", 1001),
                                                                      bytes([0, 14]), bytes([0x80 | 33, 0x85])))
    seed("PeerHandshake", "refusal", bytes([1]) + messages(bytes([32]) + challenge, bytes([32, 4, 23])))
    seed("PeerHandshake", "datagrams", bytes([2]) + messages(b"\xff\xffNK\x01" + struct.pack(">Q", 5), b"\xff\xffNK\x02" + bytes(8),
                                                              bytes.fromhex("0fff") + bytes(4) + bytes.fromhex("820100010000"),
                                                              bytes.fromhex("8fff") + struct.pack(">H", 77) + bytes(4) + bytes(20)))


def audio_range_seeds():
    # Offset and size as a streamed clip stores them, a flags byte, then the companion file.
    samples = b"".join(struct.pack("<h", (i * 900) % 20000 - 10000) for i in range(128))
    fmt = struct.pack("<HHIIHH", 1, 1, 22050, 44100, 2, 16)
    wav = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " + struct.pack("<I", 16) + fmt + b"data" + \
        struct.pack("<I", len(samples)) + samples
    seed("AudioFileRange", "range", struct.pack("<II", 8, len(wav)) + b"\0" + b"junkjunk" + wav + b"tail")
    seed("AudioFileRange", "stream-to-the-end", struct.pack("<II", 0, 0) + b"\2" + wav)
    seed("AudioFileRange", "download", struct.pack("<II", len(wav), 0) + b"\1" + wav)
    seed("AudioFileRange", "download-small-reads-stream", struct.pack("<II", len(wav) + 100, 0) + b"\x0b" + wav)
    seed("AudioFileRange", "raw-range", struct.pack("<II", 2, 64) + b"\4" + samples[:80])


def true_type(glyphs, cmap, kerning, units=1000):
    """A small TrueType font: glyphs are lists of contours of on-curve points (the first glyph
    is .notdef), cmap maps characters to glyph indexes, kerning is (left, right, value)."""
    def glyph(contours):
        if not contours:
            return b""
        xs = [x for c in contours for x, _ in c]
        ys = [y for c in contours for _, y in c]
        out = struct.pack(">hhhhh", len(contours), min(xs), min(ys), max(xs), max(ys))
        end = -1
        for c in contours:
            end += len(c)
            out += struct.pack(">H", end)
        points = [p for c in contours for p in c]
        out += struct.pack(">H", 0) + bytes([1] * len(points))
        px = py = 0
        xd, yd = b"", b""
        for x, y in points:
            xd += struct.pack(">h", x - px)
            yd += struct.pack(">h", y - py)
            px, py = x, y
        out = out + xd + yd
        return out + b"\0" * (len(out) % 2)
    bodies = [glyph(g) for g in glyphs]
    glyf, loca = b"", []
    for body in bodies:
        loca.append(len(glyf) // 2)
        glyf += body
    loca.append(len(glyf) // 2)
    count = len(glyphs)
    tables = {
        b"head": struct.pack(">IIIIHHQQhhhhHHhhh", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0xB, units, 0, 0, 0, -200, 900, 800, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">Ihhh H hhh hhh hhhh h H", 0x10000, 800, -200, 90, 700, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0, count),
        b"maxp": struct.pack(">IH" + "H" * 13, 0x10000, count, 64, 4, 0, 0, 2, 0, 0, 0, 0, 64, 0, 0, 0),
        b"hmtx": b"".join(struct.pack(">Hh", 600, 0) for _ in range(count)),
        b"loca": b"".join(struct.pack(">H", o) for o in loca),
        b"glyf": glyf,
        b"post": struct.pack(">IIhhIIIII", 0x30000, 0, -100, 50, 0, 0, 0, 0, 0),
    }
    codes = sorted(cmap)
    seg_count = len(codes) + 1
    ends = codes + [0xFFFF]
    starts = codes + [0xFFFF]
    deltas = [(cmap[c] - c) & 0xFFFF for c in codes] + [1]
    sub = struct.pack(">HHHHHHH", 4, 16 + 8 * seg_count, 0, seg_count * 2, 2, 0, 0)
    sub += b"".join(struct.pack(">H", e) for e in ends) + struct.pack(">H", 0)
    sub += b"".join(struct.pack(">H", v) for v in starts) + b"".join(struct.pack(">H", d) for d in deltas)
    sub += b"\0\0" * seg_count
    tables[b"cmap"] = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + sub
    if kerning:
        pairs = sorted(kerning)
        body = struct.pack(">HHHHHH", 0, 14 + 6 * len(pairs), 1, len(pairs), 6, 0) + struct.pack(">H", 0)
        body += b"".join(struct.pack(">HHh", l, r, v) for l, r, v in pairs)
        tables[b"kern"] = struct.pack(">HH", 0, 1) + body
    tags = sorted(tables)
    out = struct.pack(">IHHHH", 0x10000, len(tags), 16, 0, len(tags) * 16 - 16)
    offset = 12 + 16 * len(tags)
    data = b""
    for tag in tags:
        body = tables[tag] + b"\0" * (-len(tables[tag]) % 4)
        out += tag + struct.pack(">III", 0, offset + len(data), len(tables[tag]))
        data += body
    return out + data


def font_file_seeds():
    # Pixel size, the sheet in units of 8 pixels, then the font file.
    triangle = [[(50, 0), (350, 700), (650, 0)]]
    inverted = [[(50, 700), (650, 700), (350, 0)]]
    ring = [[(100, -200), (100, 500), (500, 500), (500, -200)], [(200, -100), (400, -100), (400, 400), (200, 400)]]
    face = true_type([[], triangle, inverted, ring, []], {ord("A"): 1, ord("V"): 2, ord("g"): 3, ord(" "): 4, 0xE9: 1},
                     [(1, 2, -80), (2, 1, -60)])
    seed("TrueTypeFont", "small-face-16px", bytes([15, 15, 3]) + face)
    seed("TrueTypeFont", "small-face-too-small-a-sheet", bytes([47, 0, 0]) + face)
    seed("TrueTypeFont", "no-kerning-1px", bytes([0, 1, 1]) + true_type([[], ring], {ord("0"): 1}, []))


def saved_crashes():
    folder = os.path.join(SOURCE, "Tests", "Fuzz", "Crashes")
    if not os.path.isdir(folder):
        return
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".hex"):
            continue
        target, _, what = name[:-4].partition("-")
        digits = "".join(line.split("#", 1)[0] for line in open(os.path.join(folder, name)))
        digits = "".join(c for c in digits if c not in " \t\r\n|")
        out = os.path.join(CRASHES, target)
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, what or "crash"), "wb") as f:
            f.write(bytes.fromhex(digits))


for folder in (CORPUS, CRASHES):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
image_seeds()
shader_seeds()
service_state_seeds()
input_script_seeds()
preference_seeds()
audio_seeds()
serialized_seeds()
web_stream_seeds()
http_seeds()
peer_packet_seeds()
content_text_seeds()
language_file_seeds()
state_file_seeds()
network_seeds()
audio_range_seeds()
font_file_seeds()
saved_crashes()
