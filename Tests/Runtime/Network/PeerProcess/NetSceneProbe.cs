// The first scene's object in the player that a network test runs as its second peer: prints the
// connection messages it gets, one "probe: " line each.
using System;
using VeltaEngine;

public class NetSceneProbe : MonoBehaviour
{
    void OnConnectedToServer() { Console.WriteLine("probe: connected to server"); }

    void OnDisconnectedFromServer(int reason) { Console.WriteLine("probe: disconnected from server " + reason); }

    void OnFailedToConnect(int error) { Console.WriteLine("probe: failed to connect " + error); }
}
