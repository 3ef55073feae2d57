using System;
using VeltaEngine;

// Observed by its network view: counts the calls the state rounds make, printing the first two.
public class NetSerializeProbe : MonoBehaviour
{
    int m_Calls;

    void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
    {
        m_Calls++;
        if (m_Calls <= 2)
            Console.WriteLine("probe: serialize " + m_Calls + " sender " + info.sender + " stamped " + (info.timestamp >= 0.0 ? "yes" : "no") +
                              " view " + info.networkView);
    }

    void OnApplicationQuit() { Console.WriteLine("probe: serialize calls " + m_Calls); }
}
