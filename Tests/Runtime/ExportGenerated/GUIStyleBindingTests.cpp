// VeltaEngine.GUIStyle seen from scripts: the fixtures of Managed/GUIStyleTests.cs, and the native
// style records they fill.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/FinalizerReleaseQueue.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Tests/Runtime/ExportGenerated/ScriptingTestRuntime.h"

namespace
{
// Most tests run one managed fixture by name, take the style it returns as the last managed
// result, and compare the native record behind that style with what the script set.
// RunStyleFixture joins these two halves. Fonts that a fixture asks for through the internal call
// are also kept in g_Fonts, so that a test can compare them with the record and TearDown can
// destroy them. The last test looks at the finalizer queue instead of a record.
std::vector<Object*> g_Fonts;

// static Font GUIStyleNative.MakeFont()
MonoObject* GUIStyleNative_MakeFont()
{
    Font* font = static_cast<Font*>(ProduceObject(Font::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    g_Fonts.push_back(font);
    return ObjectToScriptingObject(font);
}

void RegisterNatives()
{
    // Mono finds an internal call by this string, so it must match the managed namespace, class
    // and method exactly. A mismatch shows only when a script calls MakeFont.
    mono_add_internal_call("BindingTests.GUIStyleNative::MakeFont", reinterpret_cast<const void*>(&GUIStyleNative_MakeFont));
}
// The constructor runs during static initialization, before any test, and hands over the
// registering function.
BindingTestNatives g_Natives(&RegisterNatives);

class GUIStyleBindings : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Runs also when an ASSERT ended the test early. The list must be emptied afterwards, or
        // the next test would destroy the same fonts again and count them as its own.
        for (Object* font : g_Fonts)
            DestroySingleObject(font);
        g_Fonts.clear();
    }
};

// The record in the managed style's first instance field.
const GUIStyle* RecordOf(MonoObject* style)
{
    // A Mono object begins with two pointers, its vtable and its lock data, so the first field
    // lies 16 bytes in on a 64-bit platform and 8 on a 32-bit one. The pointer to the record must
    // stay the first field of the managed class.
    return style != nullptr ? *reinterpret_cast<GUIStyle* const*>(reinterpret_cast<const char*>(style) + sizeof(void*) * 2) : nullptr;
}

const GUIStyle* RunStyleFixture(const char* method)
{
    // An empty string means the fixture passed. ASSERT cannot be used in a function that returns a
    // value, so the callers check the record for null themselves.
    EXPECT_EQ("", RunManagedMethod("GUIStyleTests", method));
    return RecordOf(LastManagedResult());
}

// Indexing from normal reaches the other looks only while the record keeps its eight states side
// by side with normal first.
const GUIStyleState* Looks(const GUIStyle& style) { return &style.normal; }

void ExpectOffsets(const EdgeOffsets& offsets, int left, int right, int top, int bottom, const char* what)
{
    // A failure names these lines whichever call caused it, so the text in what tells the offsets
    // apart.
    EXPECT_EQ(left, offsets.left) << what;
    EXPECT_EQ(right, offsets.right) << what;
    EXPECT_EQ(top, offsets.top) << what;
    EXPECT_EQ(bottom, offsets.bottom) << what;
}
}   // namespace

TEST_F(GUIStyleBindings, ANewStyleAppliesItsDefaultsToItsRecord)
{
    const GUIStyle* style = RunStyleFixture("ANewStyleHasItsDefaults");
    ASSERT_NE(nullptr, style);
    // A record left all zero would fail here, and again at the alpha of 1 below.
    EXPECT_EQ(1, style->clipping);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(0, Looks(*style)[i].background.GetInstanceID()) << i;
        EXPECT_EQ(ColorRGBAf(0, 0, 0, 1), Looks(*style)[i].textColor) << i;
    }
    ExpectOffsets(style->border, 0, 0, 0, 0, "border");
    ExpectOffsets(style->padding, 0, 0, 0, 0, "padding");
    EXPECT_EQ(0, style->font.GetInstanceID());
    EXPECT_FALSE(style->wordWrap);
}

TEST_F(GUIStyleBindings, SettingAnyLooksTextColorAppliesTheStyle)
{
    const GUIStyle* style = RunStyleFixture("EveryLookAppliesItsTextColor");
    ASSERT_NE(nullptr, style);
    // Each look has its own colour, so one written to the wrong place is noticed: look 2 expects
    // (0.25, 0.5, 0.75, 1). Eighths are exact in a float, which allows the comparison for
    // equality.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ColorRGBAf(i / 8.0f, 0.5f, 1 - i / 8.0f, 1), Looks(*style)[i].textColor) << "look " << i;
}

TEST_F(GUIStyleBindings, SettingAnyLooksBackgroundAppliesTheStyle)
{
    const GUIStyle* style = RunStyleFixture("EveryLookAppliesItsBackground");
    ASSERT_NE(nullptr, style);
    for (int i = 0; i < 8; ++i)
    {
        // Mono takes value arguments by address, so the call reads the loop counter itself.
        void* arguments[] = {&i};
        ASSERT_EQ("", RunManagedMethod("GUIStyleTests", "BackgroundID", arguments));
        // The result is a boxed int. This call has replaced the style as the last managed result,
        // which is why the record was fetched before the loop.
        const int32_t expected = *static_cast<int32_t*>(mono_object_unbox(LastManagedResult()));
        EXPECT_NE(0, expected);
        EXPECT_EQ(expected, Looks(*style)[i].background.GetInstanceID()) << "look " << i;
    }
    EXPECT_EQ("", RunManagedMethod("GUIStyleTests", "DestroyBackgrounds"));
}

// The managed style holds padding before margin, the record margin before padding.
TEST_F(GUIStyleBindings, EveryFieldReachesItsOwnRecordPlace)
{
    const GUIStyle* style = RunStyleFixture("EveryFieldReachesTheRecord");
    ASSERT_NE(nullptr, style);
    // The sixteen offsets run from 1 to 16 without a repeat, so two swapped sides or two swapped
    // groups cannot pass.
    ExpectOffsets(style->border, 1, 2, 3, 4, "border");
    ExpectOffsets(style->padding, 5, 6, 7, 8, "padding");
    ExpectOffsets(style->margin, 9, 10, 11, 12, "margin");
    ExpectOffsets(style->overflow, 13, 14, 15, 16, "overflow (offsets given to the style)");
    // Stops the test before g_Fonts[0] is read from an empty list.
    ASSERT_EQ(1u, g_Fonts.size());
    EXPECT_EQ(g_Fonts[0]->GetInstanceID(), style->font.GetInstanceID());
    EXPECT_EQ(3, style->imagePosition);
    EXPECT_EQ(4, style->alignment);
    EXPECT_TRUE(style->wordWrap);
    // 0 differs from the default of 1, so this shows that the value was really written.
    EXPECT_EQ(0, style->clipping);
    EXPECT_EQ(Vector2f(1.5f, -2.5f), style->contentOffset);
    EXPECT_EQ(Vector2f(3, 4), style->clipOffset);
    EXPECT_EQ(40, style->fixedWidth);
    EXPECT_EQ(20, style->fixedHeight);
    EXPECT_EQ(17, style->fontSize);
    EXPECT_EQ(2, style->fontStyle);
    // Both sizes fixed: the text does not count.
    const UInt16 text[] = {'W', 'i', 'd', 'e', ' ', 't', 'e', 'x', 't'};
    UTF16String content(text, 9);
    EXPECT_EQ(Vector2f(40, 20), style->CalcSize(content, nullptr));
}

TEST_F(GUIStyleBindings, NullLooksAndOffsetsApplyAsEmpty)
{
    const GUIStyle* style = RunStyleFixture("NullLooksAndOffsetsApplyAsEmpty");
    ASSERT_NE(nullptr, style);
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 1), style->normal.textColor);
    ExpectOffsets(style->border, 0, 0, 0, 0, "border");
    ExpectOffsets(style->padding, 0, 0, 0, 0, "padding");
}

// The collector finalizes on its own thread; the records wait there for the main thread.
TEST_F(GUIStyleBindings, ACollectedStyleIsReleasedOnTheMainThread)
{
    // Empties the queue first, so that releases left by earlier tests do not count towards the 4
    // below.
    DrainFinalizerReleases();
    ASSERT_EQ("", RunManagedMethod("GUIStyleTests", "DroppedStylesAreFinalized"));
    // The collector may keep an object a stale stack slot still names; most are gone.
    EXPECT_GE(CountQueuedFinalizerReleases(), 4);
    DrainFinalizerReleases();
    EXPECT_EQ(0, CountQueuedFinalizerReleases());
}
