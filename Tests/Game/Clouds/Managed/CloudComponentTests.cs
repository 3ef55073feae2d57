// The particle records and the cloud component over a recording writer.
using System;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class CloudComponentTests
    {
        public static void Clear() { CloudScene.Clear(); }

        public static void ParticleRecordsMeasureAndOrder()
        {
            CloudParticle square = CloudScene.Particle(Vector3.zero, new Vector2(2, 7), true);
            CloudScene.Near(2.8284271f, square.boundingSize, 1e-6f, "a square quad's diagonal ignores size.y");
            CloudParticle oblong = CloudScene.Particle(Vector3.zero, new Vector2(1, 3), false);
            CloudScene.Near(3.1622777f, oblong.boundingSize, 1e-6f, "an oblong quad's diagonal");
            ColoredCloudParticle colored = new ColoredCloudParticle();
            colored.size = new Vector2(2, 7);
            colored.isSquare = true;
            CloudScene.Near(2.8284271f, colored.boundingSize, 1e-6f, "the coloured record's diagonal");

            CloudParticle[] particles = new CloudParticle[3];
            float[] depths = { 1, 5, 3 };
            for (int i = 0; i < 3; i++)
                particles[i].depth = depths[i];
            Array.Sort(particles);
            Check.Equal("5 3 1", particles[0].depth + " " + particles[1].depth + " " + particles[2].depth, "greatest depth first");
            Check.Equal(-1, particles[0].CompareTo(particles[1]), "a greater depth sorts before");
            Check.Equal(0, particles[0].CompareTo(particles[0]), "equal depths");
            ColoredCloudParticle a = new ColoredCloudParticle(), b = new ColoredCloudParticle();
            a.depth = 1;
            b.depth = 2;
            Check.Equal(1, a.CompareTo(b), "the coloured record orders the same way");
        }

        // Bounds from the writer's particles: one particle, none (the old inverse stays), and the
        // asset's particles scaled by the cloud's scale.
        public static void BoundsCoverEveryParticle()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            Check.Equal(new Bounds(Vector3.zero, Vector3.zero), cloud.bounds, "a fresh cloud's box");
            Check.Equal(0f, cloud.NormalizeValue(5f), "a fresh cloud's inverse height is 0");

            writer.SetParticles(new[] { CloudScene.Particle(new Vector3(0, 2, 0), new Vector2(1, 3), false) });
            cloud.RecalculateBounds();
            CloudScene.Near(0.41886117f, cloud.Private("boundsBottom"), 1e-5f, "bottom");
            CloudScene.Near(3.1622777f, cloud.Private("boundsHeight"), 1e-5f, "height");
            CloudScene.Near(1f, cloud.NormalizeValue(0.41886117f + 3.1622777f), 1e-5f, "the top normalises to 1");
            CloudScene.Near(new Vector3(1.5811388f, 1.5811388f, 1.5811388f), cloud.bounds.extents, 1e-5f, "a cube of the diagonal");

            writer.SetParticles(new[] {
                CloudScene.Particle(new Vector3(-4, 0, 0), new Vector2(2, 0), true),
                CloudScene.Particle(new Vector3(3, 1, 2), new Vector2(1, 1), true),
            });
            cloud.RecalculateBounds();
            CloudScene.Near(new Vector3(-4 - 1.4142135f, -1.4142135f, -1.4142135f), cloud.bounds.min, 1e-5f, "the union's minimum");
            CloudScene.Near(new Vector3(3.7071068f, 1.7071068f, 2.7071068f), cloud.bounds.max, 1e-5f, "the union's maximum");
            float inverse = cloud.Private("inverseBoundsHeight");

            writer.SetParticles(new CloudParticle[0]);
            cloud.RecalculateBounds();
            Check.Equal(new Bounds(Vector3.zero, Vector3.zero), cloud.bounds, "no particles: the empty box at the origin");
            Check.Equal(0f, cloud.Private("boundsHeight"), "no height");
            Check.Equal(inverse, cloud.Private("inverseBoundsHeight"), "the previous inverse stays");
            CloudScene.Near(2f * inverse, cloud.NormalizeValue(2f), 1e-6f, "NormalizeValue with the kept inverse");

            CloudNative.SetPlaying(false);
            TestCloudAsset asset = CloudScene.MakeAsset();
            asset.AddParticle(CloudScene.Particle(new Vector3(0, 2, 0), new Vector2(1, 3), false));
            cloud.scale = 2f;
            cloud.SetPrivate("m_ParticleAsset", asset);
            cloud.RecalculateBounds();
            CloudScene.Near(0.8377223f, cloud.Private("boundsBottom"), 1e-5f, "the asset's particle at scale 2: bottom");
            CloudScene.Near(6.3245553f, cloud.Private("boundsHeight"), 1e-5f, "and height");
            asset.Clear();
            cloud.RecalculateBounds();
            Check.Equal(new Bounds(Vector3.zero, Vector3.zero), cloud.bounds, "an empty asset: the empty box");
        }

        public static void CoverageSetsTheAlphas()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            float[,] cases = { { 0.5f, 1f, 0f }, { 0.75f, 1f, 0.5f }, { 1.5f, 1f, 2f }, { 0.25f, 0.5f, 0f }, { 0f, 0f, 0f }, { -1f, -2f, 0f } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                cloud.coverage = cases[i, 0];
                string what = "coverage " + cases[i, 0];
                Check.Equal(cases[i, 1], cloud.coreAlpha, what + ": core alpha");
                Check.Equal(cases[i, 2], cloud.edgeAlpha, what + ": edge alpha");
            }
            cloud.coverage = float.NaN;
            Check.True(float.IsNaN(cloud.coreAlpha) && cloud.edgeAlpha == 0f, "not a number counts as the first half");
            cloud.coreAlpha = 0.3f;
            Check.True(float.IsNaN(cloud.coverage), "the alpha setters leave the coverage");
        }

        // The grid setters compare before raising to 1; tint, coverage and alphas refresh even
        // when unchanged; the light source never refreshes.
        public static void SettersNotifyTheWriter()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            cloud.gridWidth = 1;
            Check.Equal("grid ", writer.Take(), "0 -> 1");
            int[] raised = { 0, -5 };
            foreach (int value in raised)
            {
                cloud.gridWidth = value;
                Check.Equal(1, cloud.gridWidth, value + " is raised to 1");
                Check.Equal("grid ", writer.Take(), value + " notifies although the width was 1");
            }
            cloud.gridWidth = 1;
            Check.Equal("", writer.Take(), "the same width notifies nothing");
            cloud.gridHeight = -2;
            Check.Equal(1, cloud.gridHeight, "the height likewise");
            cloud.gridWidth = 3;
            Check.Equal(3, cloud.cellCount, "cells");
            writer.Take();

            Material material = CloudNative.MakeMaterial();
            cloud.material = material;
            Check.Equal("material ", writer.Take(), "a different material");
            cloud.material = material;
            Check.Equal("", writer.Take(), "the same material");

            Action[] refreshing = {
                () => cloud.tint = cloud.tint,
                () => cloud.coverage = cloud.coverage,
                () => cloud.coreAlpha = cloud.coreAlpha,
                () => cloud.edgeAlpha = cloud.edgeAlpha,
            };
            for (int i = 0; i < refreshing.Length; i++)
            {
                writer.ClearDirty();
                refreshing[i]();
                Check.True(writer.isDirty, "setter " + i + " refreshes with an unchanged value");
            }
            writer.ClearDirty();
            cloud.lightSource = CloudScene.Make("Light").transform;
            cloud.lightSource = null;
            cloud.extraValue = 7;
            Check.Equal(7, cloud.extraValue, "the extra value");
            Check.True(!writer.isDirty, "the light source and the extra value never refresh");
            Check.Equal("", writer.Take(), "nor notify");
        }

        public static void WeightsStayComplementaryAndRefreshForBothGradients()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            cloud.heightWeight = 0.8f;
            CloudScene.Near(0.2f, cloud.lightWeight, 1e-6f, "light weight");
            cloud.heightWeight = 1.5f;
            Check.Equal(-0.5f, cloud.lightWeight, "nothing is clamped");
            cloud.lightWeight = 0.25f;
            Check.Equal(0.75f, cloud.heightWeight, "the light setter likewise");

            bool[,] flags = { { false, false }, { true, false }, { false, true }, { true, true } };
            for (int i = 0; i < 4; i++)
            {
                writer.heightGradientUsed = flags[i, 0];
                writer.lightGradientUsed = flags[i, 1];
                string what = "height " + flags[i, 0] + ", light " + flags[i, 1];
                writer.ClearDirty();
                cloud.heightWeight = 0.5f;
                Check.Equal(flags[i, 0] && flags[i, 1], writer.isDirty, what + ": heightWeight refreshes");
                writer.ClearDirty();
                cloud.lightWeight = 0.5f;
                Check.Equal(flags[i, 0] && flags[i, 1], writer.isDirty, what + ": lightWeight refreshes");
                Check.Equal(flags[i, 0], cloud.usesHeightGradient, what + ": forwarded height flag");
                Check.Equal(flags[i, 1], cloud.usesLightGradient, what + ": forwarded light flag");
            }
            Check.True(cloud.alwaysTrue && !cloud.isMeshWriter, "the other forwarded flags");
        }

        public static void ScaleIsEditedOnlyAndNeverNegative()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            CloudNative.SetPlaying(false);
            cloud.scale = -2f;
            Check.Equal(0f, cloud.scale, "a negative scale becomes 0");
            cloud.scale = 3f;
            Check.Equal(3f, cloud.cloudScale, "the cloud scale is the scale");
            Check.True(!writer.isDirty, "the scale refreshes nothing");
            CloudNative.SetPlaying(true);
            CloudScene.RefusedWhilePlaying(() => cloud.scale = 5f, "scale while playing");
            Check.Equal(3f, cloud.scale, "the scale stays");
        }

        public static void EditOnlyMembersRefuseWhilePlaying()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            TestCloudShape shape = null;
            CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape> component = null;
            Action[] members = {
                () => shape = cloud.shapeAsset,
                () => component = cloud.particleComponent,
                () => cloud.particleComponent = null,
                () => cloud.CreateHelperObjects(),
                () => cloud.EnsureHeightGradientEnds(),
                () => cloud.EnsureLightGradientEnds(),
                () => cloud.EnsureMarker(),
                () => cloud.EnsureShapeDefaults(),
                () => cloud.EnsureDefaultMaterial(),
                () => cloud.CreateAssets(),
            };
            for (int i = 0; i < members.Length; i++)
                CloudScene.RefusedWhilePlaying(members[i], "member " + i);
            Check.True(cloud.hasParticleComponent, "the writer stays");
            Check.Equal(0, cloud.heightGradient.Length + cloud.lightGradient.Length + cloud.markers.Length, "nothing was added");
            Check.Equal(0, cloud.gridWidth, "no grid was chosen");
            Check.Equal("", writer.Take(), "nothing reached the writer");
            cloud.ReleaseGeneratedData();
            Check.Equal("", writer.Take(), "releasing is quiet while playing");

            CloudNative.SetPlaying(false);
            Check.True(cloud.particleComponent == writer, "in edit mode the writer is readable");
            cloud.CreateHelperObjects();
            cloud.ReleaseGeneratedData();
            Check.Equal("create release ", writer.Take(), "and the commands reach it");
            cloud.particleComponent = null;
            Check.True(!cloud.hasParticleComponent, "and replaceable");
        }

        // Started in play mode: the writer (found by its closed generic base type) gets the
        // asset's particles, then the cloud forgets the asset.
        public static void InitializeInPlayModeHandsTheAssetOver()
        {
            CloudNative.SetPlaying(false);
            TestCloudAsset asset = CloudScene.MakeAsset();
            asset.AddParticle(CloudScene.Particle(new Vector3(1, 2, 3), new Vector2(1, 3), false));
            asset.AddParticle(CloudScene.Particle(new Vector3(0, -1, 0), new Vector2(2, 2), true));
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeCloud(out writer);
            cloud.SetPrivate("m_ParticleAsset", asset);
            CloudMarker marker = new CloudMarker();
            marker.localPosition = new Vector3(1, 1, 1);
            cloud.markers = new[] { marker };
            cloud.heightGradient = new[] { new CloudHeightColorKey(), new CloudHeightColorKey() };
            cloud.heightGradient[1].time = 1f;
            cloud.SetPrivate("m_Coverage", 0.75f);
            cloud.SetPrivate("m_CoreAlpha", 0.1f);
            CloudNative.SetPlaying(true);

            cloud.Initialize();
            Check.True(cloud.hasParticleComponent, "the writer was found by CloudParticleComponent<TestCloud, TestCloudAsset, TestCloudShape>");
            Check.Equal("load ", writer.Take(), "the particles were loaded once");
            Check.Equal(2, cloud.particleCount, "the writer holds them");
            Check.Equal(new Vector3(0, -1, 0), cloud.GetParticle(1).position, "in asset order");
            Check.Equal(1, cloud.GetParticle(1).index, "with their places");
            Check.True(cloud.particleAsset == null, "the asset was dropped");
            Check.True(asset != null && asset.particleCount == 2, "the asset itself is untouched");
            Check.True(writer.isDirty, "the start-up refreshed");
            Check.Equal(1f, cloud.coreAlpha, "the alphas follow the coverage again");
            Check.Equal(new Vector3(1, 1, 1), marker.scaledPosition, "the markers were applied");
            Check.Equal(Color.white, cloud.EvaluateHeightColor(0.5f), "the spans were rebuilt");
            CloudScene.Near(-1f - 1.4142135f, cloud.Private("boundsBottom"), 1e-5f, "the bounds came from the asset");
            Check.Equal(2, cloud.heightGradient.Length, "no end keys are added in play mode");

            cloud.SetParticle(0, CloudScene.Particle(new Vector3(9, 9, 9), Vector2.one, true));
            Check.Equal(new Vector3(9, 9, 9), writer.GetParticle(0).position, "SetParticle goes to the writer");
        }

        // Edited for the first time (no writer yet): end keys, a marker, shape defaults and the
        // default material, once; a found writer skips all of that.
        public static void AFreshCloudGetsItsDefaultsOnce()
        {
            CloudNative.SetPlaying(false);
            CloudNative.PublishResource(CloudLiterals.kDefaultCloudMaterialResource, true);
            TestCloud cloud = CloudScene.Make("Cloud").AddComponent<TestCloud>();
            cloud.Initialize();
            Check.True(!cloud.hasParticleComponent, "no writer");
            Check.Equal(2, cloud.heightGradient.Length, "two height keys");
            CheckKey(cloud.heightGradient[0], 0f, Color.gray, "the first height key");
            CheckKey(cloud.heightGradient[1], 1f, Color.white, "the second height key");
            Check.Equal(2, cloud.lightGradient.Length, "two light keys");
            CheckKey(cloud.lightGradient[0], -1f, Color.white, "the first light key");
            CheckKey(cloud.lightGradient[1], 1f, Color.gray, "the second light key");
            Check.Equal(1, cloud.markers.Length, "one marker");
            Check.Equal(CloudLiterals.kDefaultMarkerText, cloud.markers[0].name, "named");
            Check.Equal(new Color(0, 1, 0, 1), cloud.markers[0].color, "green");
            Check.Equal("4 x 4", cloud.gridWidth + " x " + cloud.gridHeight, "the default material's grid");
            Check.True(cloud.material != null, "the default material");

            cloud.Initialize();
            cloud.EnsureHeightGradientEnds();
            cloud.EnsureLightGradientEnds();
            cloud.EnsureMarker();
            Check.Equal("2 2 1", cloud.heightGradient.Length + " " + cloud.lightGradient.Length + " " + cloud.markers.Length, "nothing is added again");

            RecordingParticleComponent writer;
            TestCloud withWriter = CloudScene.MakeCloud(out writer);
            withWriter.Initialize();
            Check.Equal(0, withWriter.heightGradient.Length + withWriter.markers.Length + withWriter.gridWidth, "a cloud with a writer takes no defaults");
            Check.Equal("", writer.Take(), "and no asset: nothing loaded");
        }

        static void CheckKey(CloudColorKey key, float time, Color color, string what)
        {
            Check.True(key.isFixed, what + " is fixed");
            Check.Equal(time, key.time, what + ": time");
            Check.Equal(color, key.color, what + ": colour");
        }

        // The default material gives a 4 x 4 grid; a missing one, or a resource that is no
        // material, a 1 x 1 grid with the material kept; a grid already set is kept.
        public static void DefaultMaterialChoosesTheGrid()
        {
            CloudNative.SetPlaying(false);
            Material own = CloudNative.MakeMaterial();
            TestCloud missing = CloudScene.Make("Cloud").AddComponent<TestCloud>();
            missing.SetPrivate("m_Material", own);
            missing.EnsureDefaultMaterial();
            Check.Equal("1 x 1", missing.gridWidth + " x " + missing.gridHeight, "no resource");
            Check.True(missing.material == own, "the material stays");

            CloudNative.PublishResource(CloudLiterals.kDefaultCloudMaterialResource, false);
            TestCloud wrongKind = CloudScene.Make("Cloud").AddComponent<TestCloud>();
            wrongKind.EnsureDefaultMaterial();
            Check.Equal("1 x 1", wrongKind.gridWidth + " x " + wrongKind.gridHeight, "a resource that is no material");
            Check.True(wrongKind.material == null, "no material");

            CloudNative.ClearResources();
            CloudNative.PublishResource(CloudLiterals.kDefaultCloudMaterialResource, true);
            TestCloud found = CloudScene.Make("Cloud").AddComponent<TestCloud>();
            found.SetPrivate("m_Material", own);
            found.EnsureDefaultMaterial();
            Check.Equal("4 x 4", found.gridWidth + " x " + found.gridHeight, "the default material's grid");
            Check.True(found.material != own && found.material != null, "the default material replaces the own");

            TestCloud gridded = CloudScene.Make("Cloud").AddComponent<TestCloud>();
            gridded.SetPrivate("m_GridWidth", 2);
            gridded.SetPrivate("m_GridHeight", 3);
            gridded.EnsureDefaultMaterial();
            Check.Equal("2 x 3", gridded.gridWidth + " x " + gridded.gridHeight, "a grid is kept");
            Check.True(gridded.material == null, "and no material is taken");
        }

        public static void MarkersFollowTheScale()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            CloudNative.SetPlaying(false);
            cloud.scale = 2f;
            CloudMarker first = new CloudMarker(), second = new CloudMarker();
            first.localPosition = new Vector3(1, 0, -3);
            second.localPosition = new Vector3(0.5f, 4, 0);
            cloud.markers = new[] { first, second };
            cloud.ApplyMarkers();
            Check.Equal(new Vector3(2, 0, -6), first.scaledPosition, "scaled");
            Check.Equal(new Vector3(1, 8, 0), second.scaledPosition, "every marker");
            Check.True(writer.isDirty, "refreshed");
            Check.Equal(new Vector3(0.5f, 4, 0), second.localPosition, "the local position stays");
        }

        public static void ShapeDefaultsFillEmptyGroupsOnly()
        {
            CloudNative.SetPlaying(false);
            TestCloud cloud = CloudScene.Make("Cloud").AddComponent<TestCloud>();
            cloud.EnsureShapeDefaults();
            cloud.CreateAssets();
            TestCloudShape shape = cloud.shapeAsset;
            CloudScene.Keep(shape);
            CloudScene.Keep(cloud.particleAsset);
            Check.Equal(CloudLiterals.kDefaultShapeAssetObject, shape.name, "the shape asset's name");
            Check.Equal(CloudLiterals.kDefaultParticleAssetObject, cloud.particleAsset.name, "the particle asset's name");
            Check.Equal(0, cloud.particleAsset.particleCount, "an empty particle asset");
            Check.Equal(1, shape.groups.Length, "one default group");
            Check.Equal(CloudLiterals.kDefaultShapeGroupText, shape.groups[0].name, "named");
            Check.Equal(Color.yellow, shape.groups[0].color, "yellow");
            Check.Equal(1, shape.groups[0].arcs.Length, "with one arc");
            Check.Equal(0, shape.volumes.Length, "volumes are not touched");
            Check.Equal(1f, shape.shapeFactor, "the shape factor");

            CloudShapeGroup filled = new CloudShapeGroup();
            CloudShapeArc own = new CloudShapeArc();
            own.count = 5;
            filled.arcs = new[] { own };
            CloudShapeGroup empty = new CloudShapeGroup();
            shape.groups = new[] { filled, empty };
            cloud.EnsureShapeDefaults();
            Check.True(filled.arcs.Length == 1 && filled.arcs[0] == own, "a group with arcs keeps them");
            Check.Equal(1, empty.arcs.Length, "the empty group gets one arc");
            CloudShapeArc arc = empty.arcs[0];
            Check.Equal("1 -180 180 True", arc.count + " " + arc.minAngle + " " + arc.maxAngle + " " + arc.flag, "the default arc");
            Check.Equal(5f, arc.factorA + arc.factorB + arc.factorC + arc.factorD + arc.factorE, "its factors are 1");

            CloudShapeVolume volume = new CloudShapeVolume();
            Check.Equal("100 0 0", volume.particleCount + " " + volume.settingA + " " + volume.settingB, "a new volume's settings");
            Check.True(volume.position == Vector3.zero && volume.eulerRotation == Vector3.zero && volume.scale == Vector3.one, "and placement");
        }

        // What a scene saves of a cloud, written as content text.
        public static void SavedFieldsComeFromContentText()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeCloud(out writer);
            string error = CloudNative.FillFromContentText(cloud,
                "m_GridWidth: 2\nm_GridHeight: 4\nm_Tint: [0.5, 0.25, 1, 1]\nm_Scale: 3\nm_Coverage: 0.75\nm_ExtraValue: 9\n" +
                "heightGradient:\n  - {isFixed: 1, time: 0, color: [0, 0, 0, 1]}\n  - {isFixed: 1, time: 1, color: [1, 1, 1, 1]}\n" +
                "markers:\n  - {name: Top, localPosition: [0, 2, 0], scaledPosition: [0, 0, 0], color: [1, 0, 0, 1]}\n");
            Check.Equal("", error, "the text fits the cloud");
            Check.Equal("2 x 4", cloud.gridWidth + " x " + cloud.gridHeight, "the grid");
            Check.Equal(new Color(0.5f, 0.25f, 1, 1), cloud.tint, "the tint");
            Check.Equal("3 0.75 9", cloud.scale + " " + cloud.coverage + " " + cloud.extraValue, "scale, coverage, extra value");
            Check.True(cloud.heightGradient.Length == 2 && cloud.heightGradient[1].isFixed && cloud.heightGradient[1].time == 1f, "the height keys");
            Check.Equal("Top", cloud.markers[0].name, "the marker");
            cloud.Initialize();
            CloudScene.Near(new Color(0.5f, 0.5f, 0.5f, 1), cloud.EvaluateHeightColor(0.5f), 1e-6f, "the saved gradient evaluates");
            Check.Equal(new Vector3(0, 6, 0), cloud.markers[0].scaledPosition, "the saved marker at the saved scale");
            Check.Equal(0.5f, cloud.edgeAlpha, "the alphas from the saved coverage");
        }

        public static void MatricesAndDescriptor()
        {
            RecordingParticleComponent writer;
            TestCloud cloud = CloudScene.MakeStartedCloud(out writer);
            cloud.transform.position = new Vector3(1, 2, 3);
            cloud.transform.rotation = Quaternion.Euler(0, 90, 0);
            CloudNative.SetPlaying(false);
            cloud.scale = 2f;
            CloudScene.Near(new Vector3(1, 2, 1), cloud.GetLocalMatrix().MultiplyPointAffine(new Vector3(1, 0, 0)), 1e-5f, "scaled, turned and moved");
            CloudScene.Near(new Vector3(1, 2, 2), cloud.GetUnscaledLocalMatrix().MultiplyPointAffine(new Vector3(1, 0, 0)), 1e-5f, "unscaled");
            Check.Equal(Vector3.one, cloud.GetUnitScale(), "unit scale");
            Check.Equal(new Vector3(1.0001f, 1.0001f, 1.0001f), cloud.GetEmitterScale(), "emitter scale");
            Check.True(cloud.cachedTransform == cloud.transform, "the cached transform");

            cloud.tint = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            cloud.coverage = 0.75f;
            cloud.heightWeight = 0.25f;
            writer.SetParticles(new[] { CloudScene.Particle(new Vector3(0, 2, 0), new Vector2(1, 3), false) });
            cloud.RecalculateBounds();
            CloudDescriptorRecord record = cloud.GetDescriptor();
            Check.True(record == cloud.GetDescriptor(), "one record, refilled");
            Check.Equal(cloud.tint, record.tint, "tint");
            Check.Equal("1 0.5 0.25 0.75", record.coreAlpha + " " + record.edgeAlpha + " " + record.heightWeight + " " + record.lightWeight, "alphas and weights");
            Check.Equal(cloud.NormalizeValue(1.7f), record.NormalizeValue(1.7f), "the same normalisation");
            Check.True(record.markers == cloud.markers && record.heightGradient == cloud.heightGradient && record.lightGradient == cloud.lightGradient,
                       "the arrays are the cloud's own");
            cloud.tint = Color.black;
            Check.Equal(new Color(0.1f, 0.2f, 0.3f, 0.4f), record.tint, "a snapshot until the next GetDescriptor");
        }
    }
}
