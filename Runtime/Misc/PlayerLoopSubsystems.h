#pragma once
// The subsystems whose time the player loop adds up while its step timing is on, apart from the
// player's own header so that a subsystem can time a share of its own calls (the widget panels'
// behaviours inside the scripts' updates) without reaching for the player.
#include <chrono>
#include <cstdint>

// The subsystems whose calls the loop times inside its steps, with the same switch. A script
// message sent from inside another subsystem (a trigger during the physics step) counts there.
enum PlayerLoopSubsystem
{
    kLoopSubsystemScripts,
    kLoopSubsystemPhysics,
    kLoopSubsystemAnimation,
    kLoopSubsystemParticles,
    kLoopSubsystemAudio,
    kLoopSubsystemRendering,
    // The interface widget toolkit's behaviours, taken out of the scripts' share.
    kLoopSubsystemWidgetPanels,
    kLoopSubsystemCount
};
const char* PlayerLoopSubsystemName(int subsystem);
const uint64_t* PlayerLoopSubsystemNanoseconds();
bool IsPlayerLoopSubsystemTimingOn();

// Adds the time of its scope to one subsystem's total while step timing is on; a sample inside
// another counts only for its own subsystem (the outer one's total loses that time). Nothing is
// read from the clock while timing is off.
class PlayerLoopSubsystemSample
{
public:
    explicit PlayerLoopSubsystemSample(int subsystem);
    ~PlayerLoopSubsystemSample();
    PlayerLoopSubsystemSample(const PlayerLoopSubsystemSample&) = delete;
    PlayerLoopSubsystemSample& operator=(const PlayerLoopSubsystemSample&) = delete;

private:
    int m_Subsystem;
    int m_Outer = -1;
    bool m_Timed = false;
    std::chrono::steady_clock::time_point m_Start;
};
