// Profiles of friends and of given players: one record each at once, their photos from system
// 5.0 on, and the trigger after the last photo of the load.
#include "PlatformDependent/iPhonePlayer/GameCenterBackendLocal.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include "PlatformDependent/iPhonePlayer/GameCenterCallbacks.h"
#include "Runtime/Platform/GameServicesTextures.h"
#include "Runtime/Mono/MonoCalls.h"
#include "Runtime/Mono/MonoRuntimeTables.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace GameCenterLocal;

namespace
{
// The end of a profile load. A friends load whose list could not be had reports 0.
void TriggerProfilesCallback(bool friendsLoad, bool loaded)
{
    // Only the friends trigger carries the result; the trigger for given players has no argument,
    // so there a failed load ends with the same call as a finished one.
    if (friendsLoad)
        QueueGameCenterCallback("TriggerFriendsCallbackWrapper", loaded ? 1 : 0);
    else
        QueueGameCenterCallbackNoArgument("TriggerUsersCallbackWrapper");
}

// Hands the players to the script in a fixed order: the clearing call with the count, the records
// by index, then the photos as they arrive, and the trigger last.
void ProcessUsers(const std::vector<GameServicesKit::Player>& players, bool friendsLoad)
{
    // The strings, textures and calls below need the runtime, so the answering thread is attached
    // to the callback domain for the whole function.
    ScopedThreadAttach attach(g_State.callbackDomain);
    const int count = static_cast<int>(players.size());
    const bool photos = SystemIsAtLeast(kPhotoVersion);
    const std::vector<std::string> friendIDs = GetGameServices().GetState().friendIDs;
    GameCenterCallbackTarget& target = GetGameCenterCallbackTarget();
    target.CallWithInt(friendsLoad ? "ClearFriends" : "ClearUsers", &count);
    // Each load counts its own photos, so that two loads at once do not end each other.
    std::shared_ptr<int> photosDone(new int(0));
    for (int i = 0; i < count; i++)
    {
        const GameServicesKit::Player& player = players[i];
        const bool isFriend = std::find(friendIDs.begin(), friendIDs.end(), player.playerID) != friendIDs.end();
        // The record lives on the stack and is passed by address. With photos its image starts as
        // null and is filled in later through the index; without them it gets the placeholder at
        // once.
        GcUserProfileData record = {StringOrNull(player.alias), StringOrNull(player.playerID), isFriend ? 1 : 0,
                                    photos ? nullptr : CreatePlaceholderTexture()};
        target.CallWithArgumentAndIndex(friendsLoad ? "SetFriends" : "SetUser", &record, i);
        if (!photos)
            continue;
        // The photo answer may come after this function has returned, so everything it needs is
        // captured by value, and it attaches its own thread again.
        GetGameServices().LoadPhoto(player.playerID,
                                    [friendsLoad, i, count, photosDone](const std::string& png, const GameServicesKit::Error& error) {
                                        ScopedThreadAttach attachForPhoto(g_State.callbackDomain);
                                        GetGameCenterCallbackTarget().CallWithArgumentAndIndex(
                                            friendsLoad ? "SetFriendImage" : "SetUserImage", TextureFromPlayerPhoto(png, error), i);
                                        // A failed photo counts too, otherwise one error would
                                        // hold back the trigger for good. With three players the
                                        // third answer triggers, whichever player it belongs to.
                                        if (++*photosDone == count)
                                            TriggerProfilesCallback(friendsLoad, true);
                                    });
    }
    // No photo answer will come in these cases, so the load ends here; in the others the last
    // photo ends it.
    if (count == 0 || !photos)
        TriggerProfilesCallback(friendsLoad, true);
}

void LoadUsers(const std::vector<std::string>* ids, bool friendsLoad)
{
    // A null list means that the friend IDs could not be had; there is nothing to ask for, and the
    // load ends at once as failed.
    if (ids == nullptr)
    {
        TriggerProfilesCallback(friendsLoad, false);
        return;
    }
    GetGameServices().LoadPlayers(*ids,
                                  [friendsLoad](const std::vector<GameServicesKit::Player>* players, const GameServicesKit::Error& error) {
                                      if (players == nullptr || error.IsError())
                                      {
                                          PrintConsole("Error while loading user list\n");
                                          TriggerProfilesCallback(friendsLoad, false);
                                          return;
                                      }
                                      ProcessUsers(*players, friendsLoad);
                                  });
}
}

void GameCenterBackend::LoadFriends()
{
    // Without authentication the service is not asked at all, and the script is told 0.
    if (!IsAuthenticated())
    {
        PrintConsole("Must authenticate first\n");
        CallNow("FriendsCallbackWrapper", 0);
        return;
    }
    // Friends take two requests, first the IDs and then their players. The error of the first is
    // not read: a null list alone counts as failure.
    GetGameServices().LoadFriendIDs([](const std::vector<std::string>* ids, const GameServicesKit::Error&) { LoadUsers(ids, true); });
}

// The list is never null here, so only the answer of LoadPlayers can make this load fail.
void GameCenterLoadUsers(const std::vector<std::string>& playerIDs) { LoadUsers(&playerIDs, false); }
