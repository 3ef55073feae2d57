// One row of the master server's host list: a running game server and how to reach it. The
// fields are in the order of the engine's host record.
using System;
using System.Runtime.InteropServices;

namespace VeltaEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public sealed class HostData
    {
        public int useNat;
        public string gameType;
        public string gameName;
        public int connectedPlayers;
        public int playerLimit;
        public string[] ip;
        public int port;
        public bool passwordProtected;
        public string comment;
        public string rowText;
    }
}
