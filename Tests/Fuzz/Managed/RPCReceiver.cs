// The remote calls the arguments fuzz target sends, one per shape of parameter list: every
// type the call encoding carries, alone and together, and types it refuses. The bodies only
// touch what arrived.
using System.Collections;
using VeltaEngine;

namespace FuzzScripts
{
    public class RPCReceiver : MonoBehaviour
    {
        static int s_Seen;

        [RPC]
        void AllTypes(bool flag, int number, float real, string text, NetworkPlayer player, NetworkViewID id, Vector3 position,
                      Quaternion rotation, NetworkMessageInfo info, byte[] bytes)
        {
            s_Seen += number + (flag ? 1 : 0) + (text != null ? text.Length : 0) + bytes.Length + player.GetHashCode() + id.GetHashCode();
        }

        [RPC]
        void Texts(string first, string second, string third) { s_Seen += (first ?? "").Length + (second ?? "").Length; }

        [RPC]
        void Blocks(byte[] first, int between, byte[] second) { s_Seen += first.Length + second.Length + between; }

        [RPC]
        void Values(Vector3 a, Quaternion b, Vector3 c, NetworkViewID d, NetworkPlayer e) { s_Seen += (int)a.x + (int)c.z; }

        [RPC]
        void Numbers(int a, float b, bool c, int d, float e, bool f) { s_Seen += a + d; }

        [RPC]
        void Info(NetworkMessageInfo info, string text) { s_Seen += info.sender.GetHashCode(); }

        [RPC]
        void Nothing() { s_Seen++; }

        [RPC]
        void Refused(Color color, int[] numbers) { s_Seen++; }

        [RPC]
        IEnumerator Routine(int number)
        {
            s_Seen += number;
            yield return null;
        }
    }
}
