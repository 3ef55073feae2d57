// Both players of the two-player network test run it. The peer that hears a player connect is the
// server: it moves the three synchronised objects (two through their transforms, one through its
// script's own state). Every frame each peer prints what it sees with the wall clock ("probe: at
// MS ..."). The run ends itself: the client leaves once the test's kit client's instance reached
// it moved and pinged, the server quits half a second after the client left.
using System;
using System.Globalization;
using VeltaEngine;

public class NetStateProbe : MonoBehaviour
{
    const float kGiveUpSeconds = 60.0f;
    Transform m_Reliable, m_Unreliable, m_Script;
    bool m_Server, m_Client, m_Quitting;
    float m_MoveStart = -1.0f, m_ConnectedAt = -1.0f, m_QuitAt = -1.0f;
    int m_FirstPlayer = -1;

    public static string Text(Vector3 p)
    {
        return p.x.ToString("R", CultureInfo.InvariantCulture) + " " + p.y.ToString("R", CultureInfo.InvariantCulture) + " " +
               p.z.ToString("R", CultureInfo.InvariantCulture);
    }

    void Start()
    {
        m_Reliable = GameObject.Find("ReliableSynced").transform;
        m_Unreliable = GameObject.Find("UnreliableSynced").transform;
        m_Script = GameObject.Find("ScriptSynced").transform;
    }

    void OnPlayerConnected(int player)
    {
        Console.WriteLine("probe: player connected " + player);
        if (m_FirstPlayer >= 0)
            return;
        m_FirstPlayer = player;
        m_Server = true;
        m_MoveStart = Time.realtimeSinceStartup;
    }

    void OnPlayerDisconnected(int player)
    {
        Console.WriteLine("probe: player disconnected " + player);
        if (player == m_FirstPlayer)
            m_QuitAt = Time.realtimeSinceStartup + 0.5f;
    }

    void OnConnectedToServer()
    {
        Console.WriteLine("probe: connected to server");
        m_Client = true;
        m_ConnectedAt = Time.realtimeSinceStartup;
    }

    void OnDisconnectedFromServer(int reason) { Console.WriteLine("probe: disconnected " + reason); }

    void OnFailedToConnect(int error) { Console.WriteLine("probe: failed to connect " + error); }

    void Update()
    {
        float now = Time.realtimeSinceStartup;
        if (m_Server && m_MoveStart >= 0.0f)
        {
            float t = now - m_MoveStart;
            m_Reliable.position = new Vector3(t, 1.0f, -0.1f * t);
            m_Unreliable.position = new Vector3(0.5f * t, 2.0f, 0.25f * t);
            m_Script.position = new Vector3(-0.5f * t, 3.0f, 0.2f * t);
        }
        GameObject instance = GameObject.Find("NetPrefab(Clone)");
        if (m_Server || m_Client)
            Console.WriteLine("probe: at " + (DateTime.UtcNow.Ticks / 10000) + " reliable " + Text(m_Reliable.position) + " unreliable " +
                              Text(m_Unreliable.position) + " script " + Text(m_Script.position) + " instance " +
                              (instance != null ? Text(instance.transform.position) : "none"));
        if (m_Quitting)
            return;
        bool moved = instance != null && instance.transform.position.x == 7.0f;
        bool done = m_Client && moved && NetInstanceProbe.pings > 0 && now - m_ConnectedAt > 2.0f;
        bool serverDone = m_QuitAt >= 0.0f && now >= m_QuitAt;
        if (done || serverDone || now > kGiveUpSeconds)
        {
            Console.WriteLine(done ? "probe: leaving" : serverDone ? "probe: shutting down" : "probe: gave up");
            m_Quitting = true;
            Application.Quit();
        }
    }
}
