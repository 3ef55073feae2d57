/*
 * Gathers the Mono class and method pointers that native code needs into one flat record, and
 * provides a function that empties it. Each member is a single pointer, so its place in the record
 * follows directly from the number beside it. Nothing here performs the lookups; the record only
 * stores their results. Adding, removing or moving a member shifts those behind it, and the size
 * check further down notices only a changed total.
 */
#pragma once
// The table of managed classes and methods that native code calls by name.
#include "Runtime/Mono/MonoTypes.h"

// Managed classes and methods that native code needs by name, looked up once per assembly
// reload. The members keep their fixed positions 1 to 95; position 37 is never filled.
struct CommonScriptingClasses
{
    // Position n lies (n - 1) pointer sizes from the start, so this member is at offset 0 and,
    // with 8-byte pointers, position 4 is at byte 24.
    MonoClass* monoBehaviour;              // 1
    MonoClass* component;                  // 2
    MonoClass* scriptableObject;           // 3
    MonoClass* vector2;                    // 4
    MonoClass* vector3;                    // 5
    MonoClass* vector4;                    // 6
    MonoClass* rect;                       // 7
    MonoClass* quaternion;                 // 8
    MonoClass* matrix4x4;                  // 9
    MonoClass* bounds;                     // 10
    MonoClass* resolution;                 // 11
    MonoClass* particle;                   // 12
    MonoClass* color;                      // 13
    MonoClass* color32;                    // 14
    MonoClass* raycastHit;                 // 15
    MonoClass* animationState;             // 16
    MonoClass* collider;                   // 17
    MonoClass* camera;                     // 18
    MonoClass* renderTexture;              // 19
    MonoClass* layerMask;                  // 20
    MonoClass* serializeField;             // 21
    // The bare word enum is reserved in C++ and cannot name a member.
    MonoClass* enumClass;                  // 22
    MonoClass* iEnumerator;                // 23
    MonoClass* uInt16;                     // 24
    MonoClass* uInt32;                     // 25
    MonoClass* int16;                      // 26
    MonoClass* int32;                      // 27
    MonoClass* byteClass;                  // 28
    MonoClass* string;                     // 29
    MonoClass* floatSingle;                // 30
    MonoClass* floatDouble;                // 31
    MonoClass* waitForSeconds;             // 32
    MonoClass* waitForFixedUpdate;         // 33
    MonoClass* waitForEndOfFrame;          // 34
    MonoClass* assetBundleCreateRequest;   // 35
    MonoClass* www;                        // 36
    // Holds the place so that mesh stays at position 38. Removing it would move every later member
    // forward by one pointer and fail the size check.
    void* unused37;                        // 37
    MonoClass* mesh;                       // 38
    MonoClass* coroutine;                  // 39
    MonoClass* collision;                  // 40
    MonoClass* contactPoint;               // 41
    MonoClass* controllerColliderHit;      // 42
    // Has a counterpart at position 77, inputEvent, which is filled by its own lookup of the same
    // name; code that sets one must not count on the other following.
    MonoClass* event;                      // 43
    MonoClass* engineObject;               // 44
    MonoClass* hideInInspector;            // 45
    MonoClass* serializePrivateVariables;  // 46
    MonoClass* rpc;                        // 47
    MonoClass* hostData;                   // 48
    MonoClass* bitStream;                  // 49
    MonoClass* networkPlayer;              // 50
    MonoClass* networkViewID;              // 51
    MonoClass* networkMessageInfo;         // 52
    MonoClass* guiStyle;                   // 53
    MonoClass* animationCurve;             // 54
    MonoClass* keyframe;                   // 55
    MonoClass* boneWeight;                 // 56
    // Methods begin here and run to position 66. They are MonoMethod pointers among MonoClass
    // pointers, equal in size but not interchangeable in type.
    MonoMethod* invokeMember;              // 57
    MonoMethod* invokeStatic;              // 58
    MonoMethod* getRequiredComponents;     // 59
    MonoMethod* checkIsEditorScript;       // 60
    MonoMethod* extractStackTrace;         // 61
    MonoMethod* extractStringFromException; // 62
    MonoMethod* postprocessStacktrace;     // 63
    MonoMethod* callLogCallback;           // 64
    MonoMethod* cullAllTerrains;           // 65
    MonoMethod* cullAllTerrainsShadowCaster; // 66
    // Classes again, up to position 79.
    MonoClass* detailPrototype;            // 67
    MonoClass* treePrototype;              // 68
    MonoClass* treeInstance;               // 69
    MonoClass* splatPrototype;             // 70
    MonoClass* animationEvent;             // 71
    MonoClass* assetBundleRequest;         // 72
    MonoClass* asyncOperation;             // 73
    MonoClass* cacheIndex;                 // 74
    MonoClass* cachedFile;                 // 75
    MonoClass* idList;                     // 76
    MonoClass* inputEvent;                 // 77 ("Event" looked up a second time)
    MonoClass* imageEffectOpaque;          // 78
    MonoClass* imageEffectTransformsToLDR; // 79
    // The second group of methods, positions 80 to 89.
    MonoMethod* setBeginGUIArguments;      // 80
    MonoMethod* beginGUI;                  // 81
    MonoMethod* endGUI;                    // 82
    MonoMethod* beginTabControlSearch;     // 83
    MonoMethod* endTabControlSearch;       // 84
    MonoMethod* getKeyboardControl;        // 85
    MonoMethod* setKeyboardControl;        // 86
    MonoMethod* beginWindows;              // 87
    MonoMethod* endWindows;                // 88
    MonoMethod* clearCachedLayouts;        // 89
    // The last group, positions 90 to 95, holds classes. This one is for the array type, separate
    // from the element class floatSingle at position 30.
    MonoClass* floatSingleArray;           // 90
    MonoClass* gameCenterPlatform;         // 91
    MonoClass* gcScoreData;                // 92
    MonoClass* gcAchievementData;          // 93
    MonoClass* gcAchievementDescriptionData; // 94
    MonoClass* gcUserProfileData;          // 95
};

// Stops the build when a member is added or removed without adjusting the count: the record must
// take 760 bytes with 8-byte pointers and 380 with 4-byte ones. Two members that swap places keep
// the same size, so their order has to be checked by hand.
static_assert(sizeof(CommonScriptingClasses) == 95 * sizeof(void*), "the record has 95 pointer-sized members");

// Assigning a value-initialised record sets every pointer to null, position 37 included, because
// the struct has no constructor of its own. Pointers copied out of the record earlier are not
// affected, so holders must fetch them again after a reload.
inline void ClearCommonScriptingClasses(CommonScriptingClasses& classes) { classes = CommonScriptingClasses(); }
