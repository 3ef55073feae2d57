#pragma once
// Private to the game-services backend's files (GameCenterBackend*.cpp, GameCenterScores.cpp,
// GameCenterProfiles.cpp, GameCenterAchievements.cpp): the shared state, the managed records in
// their layouts and the helpers every part uses. Main thread only.
#include <map>
#include <memory>
#include <string>
#include "Kits/Services/GameServicesKit.h"
#include "Runtime/Platform/GameCenterBackend.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"

namespace GameCenterLocal
{
inline const char* const kSupportVersion = "4.1";
inline const char* const kPhotoVersion = "5.0";

struct BackendState
{
    // Never destroyed by the player: it holds a collector handle, which must not be freed after
    // the runtime is gone.
    GameCenterBackend* backend = nullptr;
    std::unique_ptr<GameServicesKit::Simulator> defaultServices;
    GameServicesKit::Simulator* installed = nullptr;
    // Null until the first progress report or achievement load fills it.
    std::unique_ptr<std::map<std::string, GameServicesKit::Achievement>> achievementCache;
    bool showDefaultBanner = false;
    // The domain current when the first backend was made; every attachment uses it.
    MonoDomain* callbackDomain = nullptr;
};

extern BackendState g_State;

// The managed record of one achievement, in the layout of GcAchievementData.
struct GcAchievementData
{
    MonoString* identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

// The managed record of one player profile, in the layout of GcUserProfileData.
struct GcUserProfileData
{
    MonoString* userName;
    MonoString* userID;
    int32_t isFriend;
    MonoObject* image;
};

// The managed record of one achievement description, in the layout of
// GcAchievementDescriptionData; the image is always null here.
struct GcAchievementDescriptionData
{
    MonoString* identifier;
    MonoString* title;
    MonoObject* image;
    MonoString* achievedDescription;
    MonoString* unachievedDescription;
    int32_t hidden;
    int32_t maximumPoints;
};

// The managed record of one score, in the layout of GcScoreData.
struct GcScoreData
{
    MonoString* category;
    uint32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    MonoString* formattedValue;
    MonoString* playerID;
    int32_t rank;
};

bool SystemIsAtLeast(const char* version);
// An immediate call with an int.
void CallNow(const char* methodName, int32_t value);
// 1 without an error, else 0.
int32_t Success(const GameServicesKit::Error& error);
// The system log of the platform: standard error.
void SystemLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string DateText(double seconds);
MonoClass* CommonClass(MonoClass* CommonScriptingClasses::*member);
// A managed string, null for the empty text (the services give none).
MonoString* StringOrNull(const std::string& text);
// A photo answer as a texture: the photo, or the placeholder when there is none.
MonoObject* TextureFromPlayerPhoto(const std::string& png, const GameServicesKit::Error& error);
// The scores as a managed array of GcScoreData, or null without the record class.
MonoArray* ScoreRecords(const std::vector<GameServicesKit::Score>& scores);
}
