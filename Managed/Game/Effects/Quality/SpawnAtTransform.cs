// Instantiates the small-screen prefab on class 1 and the default one otherwise, at this object's
// position with no rotation. An unset prefab spawns nothing.
using VeltaEngine;

public class SpawnAtTransform : MonoBehaviour
{
    public GameObject defaultPrefab;
    public GameObject smallScreenPrefab;

    void Start() { SpawnForClass(); }

    public void SpawnForClass()
    {
        GameObject prefab = PlatformQualitySetup.ApplyForPlatform() == (int)PlatformDeviceClass.SmallScreen ? smallScreenPrefab : defaultPrefab;
        if (prefab != null)
            Instantiate(prefab, transform.position, Quaternion.identity);
    }
}
