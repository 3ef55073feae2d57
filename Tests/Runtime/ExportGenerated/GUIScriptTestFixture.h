#pragma once
// One GUI fixture behaviour of Managed/ on a game object, driven through the GUI manager with the
// player's dispatch and a virtual real-time clock.
#include <cstdint>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/Platform/PlatformInfo.h"
#include "Runtime/GUI/InputEvent.h"

class MonoBehaviour;

// Tests of managed GUI code that needs a GUI manager: one is made when there is none, and the
// style globals the passes set are reset after each test.
class GUIManagerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    bool madeManager = false;
};

class GUIScriptTest : public ::testing::Test
{
protected:
    // The fixture class (namespace BindingTests) with static Clear and Take members.
    explicit GUIScriptTest(const char* fixture) : m_Fixture(fixture) {}
    void SetUp() override;
    void TearDown() override;

    // Queues the event with the GUI manager and processes it: a layout pass, then the event.
    void Send(int type, float x, float y, float deltaX = 0, float deltaY = 0);
    // The manager's repaint, at the last event's pointer.
    void Repaint();
    // The float array a static fixture method returns (by default Take: what the passes left
    // since the last call).
    std::vector<float> TakeFloats(const char* method = "Take");
    // A static fixture method with the arguments; fails the test when it throws.
    void Call(const char* method, void** arguments = nullptr);

    MonoBehaviour* behaviour = nullptr;
    VirtualClock clock;

private:
    const char* m_Fixture;
    std::vector<int32_t> m_Created;
    bool m_MadeManager = false;
};
