#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora and saved crash inputs as files.

fuzz-seeds.py SOURCE_ROOT OUT_DIR [DATA_DIR...]

OUT_DIR/Corpus/<Target>/ receives small valid inputs of each target's format, written here or
taken from the tree (shaders, the recorded run); serialized files and the stored objects in them
(meshes, fonts) also come from the built data folders given (the sample content build), when
they exist. OUT_DIR/Crashes/<Target>/ receives the saved crash inputs, kept in the tree as hex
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
MESH_CLASS, FONT_CLASS = 43, 128
MAX_SEED = 256 * 1024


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
    kept = {MESH_CLASS: [], FONT_CLASS: []}
    for folder in DATA_DIRS:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                continue
            if os.path.getsize(path) <= MAX_SEED:
                seed("SerializedFile", "data-" + name.replace(" ", "-"), open(path, "rb").read())
            for class_id, body in stored_objects(path):
                if class_id in kept and len(body) <= MAX_SEED:
                    kept[class_id].append(body)
    for target, class_id in (("Mesh", MESH_CLASS), ("Font", FONT_CLASS)):
        # The smallest few of each distinct size.
        bodies = sorted(set(kept[class_id]), key=len)[:6]
        for index, body in enumerate(bodies):
            seed(target, "stored-%d" % index, body)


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
saved_crashes()
