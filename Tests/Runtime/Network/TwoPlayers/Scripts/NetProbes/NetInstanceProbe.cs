// On the network-instantiated prefab: prints its instantiation and the pings that reach its view.
using System;
using VeltaEngine;

public class NetInstanceProbe : MonoBehaviour
{
    public static int pings;

    void OnNetworkInstantiate(NetworkMessageInfo info)
    {
        Vector3 p = transform.position;
        Console.WriteLine("probe: instantiated " + gameObject.name + " at " + NetStateProbe.Text(p) + " from " + info.sender);
    }

    [RPC]
    void Ping(int number, NetworkMessageInfo info)
    {
        pings++;
        Console.WriteLine("probe: ping " + number + " on " + info.networkView + " from " + info.sender);
    }
}
