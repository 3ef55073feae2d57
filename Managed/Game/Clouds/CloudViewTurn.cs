// Turns its object about the vertical axis by a fixed angle on every update, from a start angle,
// so that a camera on it shows the clouds from a new direction in every frame.
using VeltaEngine;

public class CloudViewTurn : MonoBehaviour
{
    public float startAngle = -10f;
    public float degreesPerUpdate = 1f;
    int updates;

    public CloudViewTurn() {}

    void Update()
    {
        updates++;
        transform.rotation = Quaternion.Euler(0f, startAngle + degreesPerUpdate * updates, 0f);
    }
}
