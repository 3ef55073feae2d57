#pragma once
// Hostile files of two game objects, "A" (local ID 1) with transform TA (2) and "B" (3) with
// transform TB (4), whose links contradict each other; each object written out by hand.
#include <vector>
#include "Tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "Tests/TestSupport/HexBytes.h"


// A game object: one component (class 4, m_FileID 0, m_PathID given), layer 0, a one-letter
// name, tag 0, active.
#define GAME_OBJECT(transformPathID, nameByte) \
    "01000000 04000000 00000000 " transformPathID " 00000000 01000000 " nameByte " 000000 0000 01"
// A transform's pose: rotation (0, 0, 0, 1), position (0, 0, 0), scale (1, 1, 1).
#define POSE "00000000 00000000 00000000 0000803f 00000000 00000000 00000000 0000803f 0000803f 0000803f"
#define NO_CHILDREN "00000000"
#define ONE_CHILD(pathID) "01000000 00000000 " pathID
#define FATHER(pathID) "00000000 " pathID
#define NO_FATHER "00000000 00000000"
// Transform: game object (0, m_PathID), pose, children, father.
#define TRANSFORM(gameObjectPathID, children, father) "00000000 " gameObjectPathID " " POSE " " children " " father

inline const char* const kGameObjectA = GAME_OBJECT("02000000", "41");
inline const char* const kGameObjectB = GAME_OBJECT("04000000", "42");

inline TestFileSpec TwoGameObjects(const char* transformA, const char* transformB)
{
    TestFileSpec spec;
    const char* objects[4] = {kGameObjectA, transformA, kGameObjectB, transformB};
    const SInt16 classes[4] = {1, 4, 1, 4};
    for (int i = 0; i < 4; i++)
    {
        const std::vector<UInt8> bytes = Hex(objects[i]);
        while (spec.data.size() % 8)
            spec.data.push_back(0);
        spec.objects.push_back({(UInt32)i + 1, (UInt32)spec.data.size(), (UInt32)bytes.size(), classes[i]});
        spec.data.insert(spec.data.end(), bytes.begin(), bytes.end());
    }
    return spec;
}

// A child list that closes a loop: TA's father is TB and TA lists TB as a child; TB lists TA.
inline const char* const kLoopingTransformA = TRANSFORM("01000000", ONE_CHILD("04000000"), FATHER("04000000"));
inline const char* const kLoopingTransformB = TRANSFORM("03000000", ONE_CHILD("02000000"), NO_FATHER);
// TA's father is TB, and TB names A as its game object though A does not list it.
inline const char* const kForeignTransformA = TRANSFORM("01000000", NO_CHILDREN, FATHER("04000000"));
inline const char* const kForeignTransformB = TRANSFORM("01000000", NO_CHILDREN, NO_FATHER);
