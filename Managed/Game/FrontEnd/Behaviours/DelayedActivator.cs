// Switches between two cameras with a render-texture transition, one switch at a time, each
// switch the other way round.
using System.Collections;
using VeltaEngine;

public class DelayedActivator : MonoBehaviour
{
    public Camera cameraA;
    public Camera cameraB;
    public float switchSeconds = 2.0f;
    public bool switching;
    public bool showingB;

    public IEnumerator DelayedTransitionRoutine()
    {
        if (switching)
            yield break;
        switching = true;
        showingB = !showingB;
        if (showingB)
            yield return StartCoroutine(ScreenTransitionController.instance.RenderTextureTransition(cameraA, cameraB, switchSeconds));
        else
            yield return StartCoroutine(ScreenTransitionController.instance.RenderTextureTransition(cameraB, cameraA, switchSeconds));
        switching = false;
    }
}
