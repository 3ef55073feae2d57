#pragma once
// The native functions of the game's plug-in package.
#include <functional>

namespace MusicLibraryKit
{
class Simulator;
}
namespace CloudStoreKit
{
class Simulator;
}
class ReviewPrompt;

// The native side of the game's plug-in package: native alerts and the review prompt, game
// services, the music library and the cloud key-value store. The script bindings
// (Managed/Game/Plugins) declare platform-invoke functions of the library kNativePluginLibrary;
// these are C functions registered under that library by entry-point name, inside the player.
// Asynchronous answers go to the scripts through the script message queue. Main thread only.

// The library name of the bindings' declarations, and the hidden object that receives the
// alerts' answers with the message that names the pressed button: the same texts as the
// bindings' literal table (PluginLiterals).
extern const char* const kNativePluginLibrary;
extern const char* const kNativeDialogsManagerObject;
extern const char* const kNativeDialogsButtonMessage;

// Registers every entry point with the script runtime (RegisterPlatformInvokeEntryPoint). The
// player does it before any assembly runs.
void RegisterNativePluginEntryPoints();

// The kits and the review prompt the plug-ins talk to: by default ones over
// "<home>/Library/MusicLibrary", ".../CloudStore" and ".../ReviewPrompt", made on first use.
// Tests install their own (null restores the default); the caller keeps ownership. Game
// services go to the player's game-services backend (GameCenterBackend.h).
MusicLibraryKit::Simulator& GetMusicLibrary();
void SetMusicLibrary(MusicLibraryKit::Simulator* simulator);
CloudStoreKit::Simulator& GetCloudStore();
void SetCloudStore(CloudStoreKit::Simulator* store);
ReviewPrompt& GetReviewPrompt();
void SetReviewPrompt(ReviewPrompt* prompt);

// The wall clock of the review prompt, in seconds since 1970; null restores the system clock.
void SetNativePluginClock(std::function<double()> clock);

// Forgets what the plug-ins learnt in this process (the sign-in answer, the review prompt's
// counted launch), as a new launch of the player starts: tests.
void ResetNativePluginSession();
