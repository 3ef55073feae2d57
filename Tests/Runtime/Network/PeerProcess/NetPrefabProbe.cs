// On both views of the network test's prefab: prints its instantiation, the remote calls that
// reach its view (with the view's ID) and its end, each view by its number; the call Leave quits
// the player.
using System;
using VeltaEngine;

public class NetPrefabProbe : MonoBehaviour
{
    // Instantiated views are numbered from 1 in the order their OnNetworkInstantiate ran.
    static int s_Instantiated;
    int m_Number;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        m_Number = ++s_Instantiated;
        Console.WriteLine("probe: instantiated " + gameObject.name + " #" + m_Number + " from " + info.sender);
    }

    [RPC]
    void Ping(int number, NetworkMessageInfo info)
    {
        Console.WriteLine("probe: ping " + number + " on " + gameObject.name + " view " + info.networkView + " from " + info.sender);
    }

    // The test's last call: the player quits, which ends its connection.
    [RPC]
    void Leave()
    {
        Console.WriteLine("probe: leave");
        Application.Quit();
    }

    void OnDestroy() { Console.WriteLine("probe: destroyed " + gameObject.name + " #" + m_Number); }
}
