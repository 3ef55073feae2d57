#pragma once

// A game object "Cube" (local ID 1) with one transform (local ID 2), written out by hand:
// version 9, little-endian, one external reference.
inline const char* const kGameObjectFile =
    // header (big-endian): metadata size 111, file size 236, version 9, data offset 144, little-endian
    "0000006f 000000ec 00000009 00000090 00 000000"
    // metadata: engine version, target platform 9, no type trees, 4-byte local IDs, 2 objects
    "332e352e35663300 09000000 00000000 00000000 02000000"
    // local ID 1: start 0, 31 bytes, type 1, class 1, not destroyed
    "01000000 00000000 1f000000 01000000 0100 0000"
    // local ID 2: start 32, 60 bytes, type 4, class 4
    "02000000 20000000 3c000000 04000000 0400 0000"
    // one external: extra path "", GUID 0, type 0, "sharedassets0.assets"; trailing text ""
    "01000000 00 00000000000000000000000000000000 00000000"
    "736861726564617373657473 30 2e617373657473 00"
    "00"
    // padding up to the data offset
    "00000000000000000000000000"
    // game object: one component (class 4, m_FileID 0, m_PathID 2), layer 0, "Cube", tag 0, active
    "01000000 04000000 00000000 02000000 00000000 04000000 43756265 0000 01"
    "00"
    // transform: game object (0, 1), rotation (0, 0, 0, 1), position (1, 2, 3), scale (1, 1, 1),
    // no children, no father
    "00000000 01000000 00000000 00000000 00000000 0000803f 0000803f 00000040 00004040"
    "0000803f 0000803f 0000803f 00000000 00000000 00000000";
