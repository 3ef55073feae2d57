// On the level's pause target, which the heads-up display's pause corner and the pause screen's
// sequences talk to. The corner's tap opens the pause screen: the replay marker's pause sequence.
// The pause stops the level's forces and its clock but not the physics, so the player's body is
// held where the tap found it (kinematic, its velocities kept) until the resume sequence has
// ended; the resume puts the replayed rig back where the ride was, then the ride goes on from
// there, the replay controls slide down and the corner answers again.
using VeltaEngine;

public class PauseTargetLink : MonoBehaviour
{
    Rigidbody m_Body;
    Vector3 m_Velocity;
    Vector3 m_AngularVelocity;
    bool m_WasKinematic;
    bool m_Holding;

    void PauseFromCorner()
    {
        GameObject marker = GameObject.Find(GameLiterals.levelMarkerObjectName);
        if (marker == null)
            return;
        GameObject body = GameObject.Find(GameLiterals.levelObjectName);
        m_Body = body != null ? body.rigidbody : null;
        if (m_Body != null && !m_Holding)
        {
            m_Velocity = m_Body.velocity;
            m_AngularVelocity = m_Body.angularVelocity;
            m_WasKinematic = m_Body.isKinematic;
            m_Body.isKinematic = true;
            m_Holding = true;
        }
        marker.SendMessage(GameLiterals.pauseRequestMessage);
    }

    // The resume sequence has begun: the replay goes to its last usable record, the ride's state
    // two steps before the pause, so that the ride goes on from there and not from wherever the
    // replay was left (its first records after back to the start).
    void OnResumeBegin()
    {
        GameObject marker = GameObject.Find(GameLiterals.levelMarkerObjectName);
        PauseController pause = marker != null ? marker.GetComponent<PauseController>() : null;
        if (pause == null || PauseController.word914 <= 0)
            return;
        pause.frameIndex = PauseController.word914 - 1;
        PauseController.flag917 = true;
    }

    // The introduction has ended: its interface (the intro text and the hint marks stay where
    // they are) goes with it, and the heads-up display starts the level unless its start tap
    // already has (the automatic run's).
    void OnPanelsFinished()
    {
        GameObject intro = GameObject.Find(GameLiterals.introUIRootObject);
        if (intro != null)
            intro.SetActiveRecursively(false);
        GameObject hud = GameObject.Find(GameLiterals.hudObject);
        if (hud != null)
            hud.SendMessage(GameLiterals.introPlayPhaseMessage);
    }

    // Sent at the end of the pause sequence and at the end of the resume sequence.
    void OnPauseStateChanged()
    {
        if (GameGlobals.paused)
            return;
        if (m_Holding && m_Body != null)
        {
            m_Body.isKinematic = m_WasKinematic;
            if (!m_WasKinematic)
            {
                m_Body.velocity = m_Velocity;
                m_Body.angularVelocity = m_AngularVelocity;
            }
        }
        m_Holding = false;
        GameGlobals.flag76 = false;
        // The replay controls go down with the pause: they hide by themselves only while paused,
        // and the touch that pressed resume would slide them up again while the resume runs.
        GameObject marker = GameObject.Find(GameLiterals.levelMarkerObjectName);
        if (marker != null)
            marker.SendMessage(GameLiterals.pauseSlideOutMessage);
    }
}
