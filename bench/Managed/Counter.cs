// The cheapest per-frame script: one field written per Update.
using VeltaEngine;

namespace BenchScripts
{
    public class Counter : MonoBehaviour
    {
        public int count;
        void Update() { count++; }
    }
}
