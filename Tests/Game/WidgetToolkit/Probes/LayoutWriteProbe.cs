// Added to the toolkit's test scene by the layout write test. A sleeping body wakes when its
// transform or a parent's is written, even with the value it already holds, and then falls. In
// frame 2 the probe gives a corner anchor, the stretched bar and a plain widget (all below the
// root) a child with a body, and its own object one too, whose position it writes back unchanged
// from frame 4 on; in frame 4, once the layouts have done their first work, the bodies sleep. From
// then on it logs each sleeper's height, one "LayoutWriteProbe NAME Y" line each.
using VeltaEngine;

public class LayoutWriteProbe : MonoBehaviour
{
    // Each sleeper and the parent it gets (an empty parent: it stays where it is).
    static readonly string[] kSleepers = { "Unpadded Dot", "Padded Dot", "Plain Frame" };
    static readonly string[] kParents = { "Anchor Top Right", "Stretched Bar", "" };
    int m_Frame;
    Transform[] m_Sleepers;

    void Update()
    {
        ++m_Frame;
        if (m_Frame == 2)
        {
            m_Sleepers = new Transform[kSleepers.Length + 1];
            for (int i = 0; i < kSleepers.Length; ++i)
            {
                m_Sleepers[i] = GameObject.Find(kSleepers[i]).transform;
                if (kParents[i] != "")
                    m_Sleepers[i].parent = GameObject.Find(kParents[i]).transform;
            }
            m_Sleepers[kSleepers.Length] = transform;
            foreach (Transform sleeper in m_Sleepers)
                sleeper.gameObject.AddComponent<Rigidbody>();
        }
        // A body put to sleep in the frame it was made is woken by its first step.
        if (m_Frame == 4)
        {
            foreach (Transform sleeper in m_Sleepers)
                sleeper.GetComponent<Rigidbody>().Sleep();
        }
        if (m_Frame >= 4)
            transform.position = transform.position;
    }

    void LateUpdate()
    {
        if (m_Frame < 4)
            return;
        foreach (Transform sleeper in m_Sleepers)
            Debug.Log("LayoutWriteProbe " + sleeper.name + " " + sleeper.position.y.ToString("R"));
    }
}
