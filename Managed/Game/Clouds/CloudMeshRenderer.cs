// The writer that draws a cloud as one mesh: a textured, coloured quad per particle, facing the
// camera now drawing the cloud and ordered from the farthest particle to the nearest, so that the
// mesh drawn in index order blends back to front. The subclasses differ only in how they colour
// the quad corners.
//
// A view update rebuilds only when the particle set changed (dirty), or the cloud, the camera or
// (light writers) the light turned; moving without turning costs one comparison of rotations.
// The per-particle work of a rebuild (depths, then quads) runs in one range per processor on the
// runtime's thread pool; the sort runs on the main thread between the two phases. Buffers, ranges
// and indices are made by the load only; an update uploads positions, texture coordinates and
// colours.
using System;
using System.Threading;
using VeltaEngine;
using Object = VeltaEngine.Object;

public abstract class CloudMeshRenderer<TCloud, TAsset, TShape> : CloudParticleComponentPlain<TCloud, TAsset, TShape>
    where TCloud : CloudSystemCore<TCloud, TAsset, TShape>
    where TAsset : CloudAsset
    where TShape : CloudShapeAsset<TCloud>
{
    [SerializeField] protected MeshFilter meshFilter;
    [SerializeField] protected MeshRenderer meshRenderer;
    protected Vector2[,] cellUvs;
    protected CloudDescriptorRecord descriptor;
    protected Mesh mesh;
    protected Vector3[] vertices;
    protected Vector2[] uvs;
    protected Color[] colors;
    protected int[] triangles;
    protected AutoResetEvent[] doneEvents;
    protected CloudWorkRange[] workRanges;
    protected WaitCallback[] depthJobs;
    protected WaitCallback[] quadJobs;
    protected Matrix4x4 cloudToCamera;
    protected Matrix4x4 cameraRotationInCloud;
    protected Quaternion lastCloudRotation;
    protected Quaternion lastCameraRotation;
    protected CloudMeshJobs jobs;

    protected CloudMeshRenderer() {}

    // Writes the vertices, texture coordinates and colours of the range's quads, then signals
    // the range's event.
    public abstract void BuildQuads(CloudWorkRange range);

    public override void LoadParticles(TAsset asset)
    {
        AllocateBuffers(asset);
        CreateWorkRanges();
        OnGridChanged();
        TCloud cloud = cachedCloud;
        int n = particles.Length;
        for (int i = 0; i < n; i++)
        {
            CloudParticle p = asset.GetParticle(i);
            p.index = i;
            p.position = p.position * cloud.cloudScale;
            p.size = p.size * cloud.cloudScale;
            particles[i] = p;
            for (int k = 0; k < 4; k++)
                uvs[4 * i + k] = cellUvs[p.cellIndex, k];
            CloudMeshJobs.WriteIndexPattern(triangles, i);
        }
        mesh.Clear();
        mesh.vertices = vertices;
        mesh.uv = uvs;
        mesh.colors = colors;
        mesh.triangles = triangles;
        mesh.bounds = cloud.bounds;
        SetDirty();
        UpdateParticles();
    }

    public void AllocateBuffers(TAsset asset)
    {
        int n = asset.particleCount;
        if (particles == null || particles.Length != n || vertices == null)
        {
            particles = new CloudParticle[n];
            vertices = new Vector3[4 * n];
            uvs = new Vector2[4 * n];
            colors = new Color[4 * n];
            triangles = new int[6 * n];
        }
        if (mesh == null)
        {
            if (Application.isPlaying)
                mesh = meshFilter.mesh;
            else if (meshFilter != null)
                EnsureOwnMesh();
        }
    }

    public void CreateWorkRanges()
    {
        descriptor = cachedCloud.GetDescriptor();
        jobs = new CloudMeshJobs(particles.Length, CloudProcessorInfo.processorCount);
        doneEvents = jobs.doneEvents;
        workRanges = jobs.workRanges;
        int k = workRanges.Length;
        depthJobs = new WaitCallback[k];
        quadJobs = new WaitCallback[k];
        for (int i = 0; i < k; i++)
        {
            depthJobs[i] = jobs.Bind(i, ComputeDepths);
            quadJobs[i] = jobs.Bind(i, BuildQuads);
        }
    }

    // Adopts the filter's mesh unless another cloud of this type draws the same mesh; else a mesh
    // of the writer's own.
    public void EnsureOwnMesh()
    {
        Mesh shared = meshFilter.sharedMesh;
        if (shared != null)
        {
            bool sharedWithOther = false;
            foreach (Object found in Object.FindObjectsOfType(typeof(TCloud)))
            {
                MeshFilter other = ((Component)found).GetComponent<MeshFilter>();
                if (other != null && other != meshFilter && other.sharedMesh == shared)
                {
                    sharedWithOther = true;
                    break;
                }
            }
            if (!sharedWithOther)
            {
                mesh = shared;
                return;
            }
        }
        mesh = new Mesh();
        mesh.name = CloudLiterals.kCloudMeshObject;
        meshFilter.sharedMesh = mesh;
    }

    public override void OnGridChanged()
    {
        TCloud cloud = cachedCloud;
        cellUvs = CloudMeshJobs.BuildCellUvs(cloud.gridWidth, cloud.gridHeight);
        m_IsDirty = true;
    }

    public override void UpdateParticles()
    {
        descriptor = cachedCloud.GetDescriptor();
        if (workRanges == null)
            return;
        Camera camera = Camera.current;
        if (camera == null)
            return;
        Transform cameraTransform = camera.transform;
        UpdateLightDirection();
        Transform cloudTransform = cachedCloud.cachedTransform;
        if (!m_IsDirty && !CloudRotationChanged(cloudTransform) && !CameraRotationChanged(cameraTransform) && !lightRotationChanged)
            return;
        cloudToCamera = cameraTransform.worldToLocalMatrix * cachedCloud.GetLocalMatrix();
        cameraRotationInCloud =
            Matrix4x4.TRS(Vector3.zero, Quaternion.Inverse(cloudTransform.rotation) * cameraTransform.rotation, Vector3.one);
        if (workRanges.Length < 2)
        {
            ComputeDepths(workRanges[0]);
            ParallelQuickSort<CloudParticle>.Sort(particles);
            BuildQuads(workRanges[0]);
        }
        else
        {
            jobs.RunPhase(depthJobs);
            ParallelQuickSort<CloudParticle>.Sort(particles);
            jobs.RunPhase(quadJobs);
        }
        mesh.vertices = vertices;
        mesh.uv = uvs;
        mesh.colors = colors;
        RememberCloudRotation(cloudTransform);
        RememberCameraRotation(cameraTransform);
        CommitLightRotation();
        m_IsDirty = false;
    }

    // The distance of every particle of the range along the camera's viewing axis.
    public void ComputeDepths(CloudWorkRange range)
    {
        try
        {
            for (int i = range.start; i < range.end; i++)
                particles[i].depth = cloudToCamera.MultiplyPointAffine(particles[i].position).z;
        }
        finally
        {
            range.doneEvent.Set();
        }
    }

    // Corners (vertices) and texture coordinates of quad i from the particle now at position i.
    protected void WriteQuadShape(int i, ref CloudParticle p)
    {
        CloudMeshJobs.WriteCorners(vertices, i, p.position, p.size, p.isSquare, p.rotation, cameraRotationInCloud);
        int v = 4 * i;
        int cell = p.cellIndex;
        uvs[v] = cellUvs[cell, 0];
        uvs[v + 1] = cellUvs[cell, 1];
        uvs[v + 2] = cellUvs[cell, 2];
        uvs[v + 3] = cellUvs[cell, 3];
    }

    public void RememberCloudRotation(Transform t) { lastCloudRotation = t.rotation; }

    public bool CloudRotationChanged(Transform t) { return t.rotation != lastCloudRotation; }

    public void RememberCameraRotation(Transform t) { lastCameraRotation = t.rotation; }

    public bool CameraRotationChanged(Transform t) { return t.rotation != lastCameraRotation; }

    public override void ApplyMaterial() { meshRenderer.sharedMaterial = cachedCloud.material; }

    public override void CreateHelperObjects()
    {
        CloudEditMode.Require();
        meshFilter = GetComponent<MeshFilter>();
        if (meshFilter == null)
            meshFilter = gameObject.AddComponent<MeshFilter>();
        EnsureOwnMesh();
        meshRenderer = GetComponent<MeshRenderer>();
        if (meshRenderer == null)
            meshRenderer = gameObject.AddComponent<MeshRenderer>();
        ApplyMaterial();
        meshRenderer.receiveShadows = false;
        HideHelperObjects();
        cachedCloud.cachedTransform.localScale = cachedCloud.GetUnitScale();
    }

    public override void DestroyHelperObjects()
    {
        CloudEditMode.Require();
        if (meshRenderer != null)
            Object.DestroyImmediate(meshRenderer);
        if (meshFilter != null)
        {
            if (meshFilter.sharedMesh != null)
                Object.DestroyImmediate(meshFilter.sharedMesh);
            Object.DestroyImmediate(meshFilter);
        }
        if (mesh != null)
            Object.DestroyImmediate(mesh);
    }

    public override void HideHelperObjects()
    {
        CloudEditMode.Require();
        meshRenderer.hideFlags = CloudEditMode.kHideFlags;
        meshFilter.hideFlags = CloudEditMode.kHideFlags;
        hideFlags = CloudEditMode.kHideFlags;
    }

    public override void ReleaseGeneratedData()
    {
        CloudEditMode.Require();
        if (meshFilter != null && meshFilter.sharedMesh != null)
            Object.DestroyImmediate(meshFilter.sharedMesh);
    }
}
