using VeltaEngine;

namespace BenchScripts
{
    // The cheapest per-frame script: one field written per Update.
    public class Counter : MonoBehaviour
    {
        public int count;
        void Update() { count++; }
    }
}
