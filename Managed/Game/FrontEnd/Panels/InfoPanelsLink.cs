// The menu's finish target of the information panels. The tips screen's guide button opens a
// copy of the switched-off panels (the sequencer removes its interface and itself at its end, so
// each opening plays a fresh copy, started by the sequencer itself); the panels' finish message
// takes away what the copy leaves behind, its two cameras and the sequencer's object, and the
// menu's own interface answers again.
using System.Collections;
using VeltaEngine;

public class InfoPanelsLink : MonoBehaviour
{
    public GameObject panelsTemplate;
    GameObject m_Shown;

    public void OpenInfoPanels()
    {
        if (m_Shown != null || panelsTemplate == null)
            return;
        m_Shown = Instantiate(panelsTemplate) as GameObject;
        m_Shown.SetActiveRecursively(true);
        StartCoroutine(ShowSceneCameraRoutine());
    }

    // The copy's scene camera starts switched off, so that the frame of the tap still shows the
    // menu, which the opening transition reads back; it comes on once the transition's still
    // picture covers the screen.
    IEnumerator ShowSceneCameraRoutine()
    {
        ScreenTransitionController controller = ScreenTransitionController.instance;
        while (m_Shown != null && controller != null && !controller.enabled)
            yield return null;
        GameObject scene = GameObject.Find(GameLiterals.sceneCameraObjectName);
        if (m_Shown != null && scene != null)
            scene.camera.enabled = true;
    }

    public void OnPanelsFinished()
    {
        if (m_Shown != null)
            Destroy(m_Shown);
        m_Shown = null;
    }
}
