using System;
using VeltaEngine;

// Moves its object once, at a set time, to another place: a sound source heard first near the
// listener, then far away.
public class SpeakerMove : MonoBehaviour
{
    public float moveAt;
    public Vector3 farPosition;
    bool m_Moved;

    void Update()
    {
        if (m_Moved || Time.time < moveAt)
            return;
        m_Moved = true;
        transform.position = farPosition;
    }
}
