#pragma once

// Parameter types of the messages the player sends to every active game object.
enum PlayerMessageParameter
{
    kPlayerMessageNoParameter = 0,
    kPlayerMessageIntParameter = 100000,
    kPlayerMessageBoolParameter = 100001
};

// Game-object services as the player calls them. The object model installs its implementation
// here; until then there are no game objects, so messages reach nobody, and the world is always
// in play mode.
class GameObjectUtilityInterface
{
public:
    virtual ~GameObjectUtilityInterface() {}
    virtual bool IsWorldPlaying();
    // Delivers the named message (registered with that parameter type) with its value to every
    // active game object (SendMessageToAllActiveGameObjects); an unregistered name reaches nobody.
    virtual void SendMessageToAllActiveGameObjects(const char* message, int parameterType, int value);
};

GameObjectUtilityInterface& GetGameObjectUtilityInterface();
void SetGameObjectUtilityInterface(GameObjectUtilityInterface* implementation);
