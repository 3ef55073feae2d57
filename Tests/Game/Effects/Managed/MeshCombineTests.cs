// The mesh combiners' results, vertex by vertex and index by index, on small hand-made meshes.
using System;
using System.Collections.Generic;
using VeltaEngine;
using Object = VeltaEngine.Object;

namespace BindingTests
{
    public static class MeshCombineTests
    {
        static readonly List<Object> made = new List<Object>();
        static GameObject root;
        static GameObject[] children;
        static Material[] looks;

        static T Keep<T>(T thing) where T : Object
        {
            made.Add(thing);
            return thing;
        }

        static void Near(Vector3 expected, Vector3 actual, string what)
        {
            if ((expected - actual).magnitude > 0.0001f)
                throw new CheckFailed(what + ": expected " + expected + " but was " + actual);
        }

        static void Same(int[] expected, int[] actual, string what)
        {
            Check.Equal(string.Join(",", Array.ConvertAll(expected, i => i.ToString())), string.Join(",", Array.ConvertAll(actual, i => i.ToString())), what);
        }

        public static void Clear()
        {
            foreach (Object thing in made)
                if (thing != null)
                    Object.DestroyImmediate(thing);
            made.Clear();
            root = null;
            children = null;
            looks = null;
        }

        // A fan of n vertices in the xy plane at distance 0.5 + k (k = the mesh's own number), with
        // every channel but the second coordinates, one list submesh and, when asked, a strip.
        static Mesh Fan(int n, int k, bool strip, bool uv2)
        {
            Mesh mesh = Keep(new Mesh());
            Vector3[] points = new Vector3[n];
            Vector3[] normals = new Vector3[n];
            Vector4[] tangents = new Vector4[n];
            Vector2[] uv = new Vector2[n];
            Vector2[] second = new Vector2[n];
            Color[] colours = new Color[n];
            for (int i = 0; i < n; i++)
            {
                points[i] = new Vector3(i * 0.25f, (i & 1) * (0.5f + k), 0.1f * k);
                normals[i] = new Vector3(0, 0, -1);
                tangents[i] = new Vector4(1, 0, 0, -1);
                uv[i] = new Vector2(i, k);
                second[i] = new Vector2(k + 1, i + 1);
                colours[i] = new Color(0.1f * i, 0.2f, 0.3f * k, 1);
            }
            mesh.vertices = points;
            mesh.normals = normals;
            mesh.tangents = tangents;
            mesh.uv = uv;
            if (uv2)
                mesh.uv2 = second;
            mesh.colors = colours;
            int[] stripIndices = new int[n];
            for (int i = 0; i < n; i++)
                stripIndices[i] = i;
            if (strip)
            {
                mesh.SetTriangleStrip(stripIndices, 0);
            }
            else
            {
                List<int> list = new List<int>();
                for (int i = 2; i < n; i++)
                    list.AddRange(new int[] { 0, i - 1, i });
                mesh.triangles = list.ToArray();
            }
            return mesh;
        }

        static Material Look(string name)
        {
            Material look = Keep(new Material("Shader \"Test/Flat\" { SubShader { Pass { Color (1,1,1,1) } } }"));
            look.name = name;
            return look;
        }

        static GameObject Child(string name, Mesh mesh, Material[] materials, Vector3 place)
        {
            GameObject thing = Keep(new GameObject(name));
            thing.transform.parent = root.transform;
            thing.transform.localPosition = place;
            MeshFilter filter = thing.AddComponent<MeshFilter>();
            filter.sharedMesh = mesh;
            if (materials != null)
                thing.AddComponent<MeshRenderer>().sharedMaterials = materials;
            return thing;
        }

        static MeshCombineMath.MeshCombineItem Item(Mesh mesh, Matrix4x4 matrix)
        {
            MeshCombineMath.MeshCombineItem item = new MeshCombineMath.MeshCombineItem();
            item.mesh = mesh;
            item.transform = matrix;
            return item;
        }

        // Copies of a 4-vertex quad at x 0, 1 and 2, unrotated.
        public static void RowBegin()
        {
            root = Keep(new GameObject("Row"));
            root.AddComponent<MeshFilter>().mesh = Keep(new Mesh());
            root.AddComponent<MeshRenderer>();
            MeshRowCombiner row = root.AddComponent<MeshRowCombiner>();
            Check.Equal(500, row.copyCount, "the default count");
            row.copyCount = 3;
            row.sourceMesh = Fan(4, 0, false, true);
        }

        public static void RowCheck()
        {
            Mesh mesh = root.GetComponent<MeshFilter>().sharedMesh;
            Mesh source = root.GetComponent<MeshRowCombiner>().sourceMesh;
            Check.Equal(12, mesh.vertexCount, "vertices");
            for (int copy = 0; copy < 3; copy++)
                for (int i = 0; i < 4; i++)
                {
                    Near(source.vertices[i] + new Vector3(copy, 0, 0), mesh.vertices[4 * copy + i], "copy " + copy + " vertex " + i);
                    Near(source.normals[i], mesh.normals[4 * copy + i], "copy " + copy + " normal " + i);
                }
            Same(new int[] { 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11 }, mesh.triangles, "indices");
        }

        // Children of 4 and 3 vertices become bones 0 and 1 of one skinned mesh.
        public static void SkinBegin()
        {
            root = Keep(new GameObject("Jointed"));
            looks = new Material[] { Look("First"), Look("Second") };
            children = new GameObject[] {
                Child("Bone A", Fan(4, 0, false, true), new Material[] { looks[0] }, new Vector3(0, 1, 0)),
                Child("Bone B", Fan(3, 1, false, true), new Material[] { looks[1] }, new Vector3(2, 0, 0)),
            };
            children[1].transform.localRotation = Quaternion.Euler(0, 0, 90);
            root.AddComponent<MeshCopyBuilder>();
        }

        public static void SkinCheck()
        {
            SkinnedMeshRenderer skinned = root.GetComponent<SkinnedMeshRenderer>();
            Check.True(skinned != null, "a skinned renderer");
            Check.True(skinned.sharedMaterial == looks[0], "the first child's material");
            Mesh mesh = HelperNative.SkinnedMesh(skinned);
            Check.Equal("Jointed", mesh.name, "named after the object");
            Mesh a = children[0].GetComponent<MeshFilter>().sharedMesh, b = children[1].GetComponent<MeshFilter>().sharedMesh;
            Check.Equal(7, mesh.vertexCount, "vertices");
            for (int i = 0; i < 7; i++)
            {
                Near(i < 4 ? a.vertices[i] : b.vertices[i - 4], mesh.vertices[i], "vertex " + i + " in its child's space");
                BoneWeight weight = mesh.boneWeights[i];
                Check.Equal(i < 4 ? 0 : 1, weight.boneIndex0, "bone of vertex " + i);
                Check.Equal(1.0f, weight.weight0, "weight of vertex " + i);
                Check.Equal(0.0f, weight.weight1 + weight.weight2 + weight.weight3, "other weights of vertex " + i);
            }
            Same(new int[] { 0, 1, 2, 0, 2, 3, 4, 5, 6 }, mesh.triangles, "the second child's indices raised by 4");
            Check.Equal(2, mesh.bindposes.Length, "bind poses");
            foreach (Matrix4x4 pose in mesh.bindposes)
                Check.True(pose.Equals(Matrix4x4.identity), "identity bind pose");
            Check.Equal(2, HelperNative.SkinnedBoneCount(skinned), "bones");
            for (int n = 0; n < 2; n++)
            {
                Check.True(HelperNative.SkinnedBone(skinned, n) == children[n].transform, "bone " + n);
                Check.True(!children[n].renderer.enabled, "child " + n + "'s renderer is off");
            }
        }

        // Children of two looks under a moved, scaled root; a child without renderer, one with its
        // renderer off and one without a mesh stay out.
        public static void ChildrenBegin(bool oneLook)
        {
            root = Keep(new GameObject("Combined set"));
            root.transform.position = new Vector3(1, 0, 0);
            root.transform.localScale = new Vector3(2, 2, 2);
            looks = new Material[] { Look("Red"), Look("Blue") };
            Material second = oneLook ? looks[0] : looks[1];
            children = new GameObject[] {
                Child("Part A", Fan(4, 0, false, false), new Material[] { looks[0] }, new Vector3(0, 1, 0)),
                Child("Part B", Fan(3, 1, false, true), new Material[] { second }, new Vector3(0, 0, 1)),
                Child("Part C", Fan(3, 2, false, true), new Material[] { looks[0] }, new Vector3(0, 0, 2)),
                Child("No renderer", Fan(3, 3, false, true), null, Vector3.zero),
                Child("No mesh", null, new Material[] { looks[0] }, Vector3.zero),
                Child("Renderer off", Fan(3, 4, false, true), new Material[] { looks[0] }, Vector3.zero),
            };
            children[1].transform.localScale = new Vector3(1, 3, 1);
            children[5].renderer.enabled = false;
            root.AddComponent<ChildMeshCombiner>();
        }

        static Mesh MeshOf(GameObject thing) { return thing.GetComponent<MeshFilter>().sharedMesh; }

        static void CheckCombined(Mesh mesh, GameObject[] parts)
        {
            Check.Equal(GameLiterals.combinedMeshName, mesh.name, "the combined mesh's name");
            int at = 0;
            List<int> indices = new List<int>();
            foreach (GameObject part in parts)
            {
                Mesh source = MeshOf(part);
                Matrix4x4 matrix = root.transform.worldToLocalMatrix * part.transform.localToWorldMatrix;
                for (int i = 0; i < source.vertexCount; i++)
                {
                    string what = part.name + " vertex " + i;
                    Near(matrix.MultiplyPoint(source.vertices[i]), mesh.vertices[at + i], what);
                    Near(matrix.inverse.transpose.MultiplyVector(source.normals[i]).normalized, mesh.normals[at + i], what + " normal");
                    Vector3 tangent = matrix.inverse.transpose.MultiplyVector(new Vector3(1, 0, 0)).normalized;
                    Vector4 combinedTangent = mesh.tangents[at + i];
                    Near(tangent, new Vector3(combinedTangent.x, combinedTangent.y, combinedTangent.z), what + " tangent");
                    Check.Equal(-1.0f, mesh.tangents[at + i].w, what + " tangent w");
                    Check.Equal(source.uv[i], mesh.uv[at + i], what + " uv");
                    Check.Equal(source.uv2.Length == 0 ? Vector2.zero : source.uv2[i], mesh.uv2[at + i], what + " uv2");
                    Check.Equal(source.colors[i], mesh.colors[at + i], what + " colour");
                }
                foreach (int index in source.triangles)
                    indices.Add(index + at);
                at += source.vertexCount;
            }
            Check.Equal(at, mesh.vertexCount, "vertices");
            Same(indices.ToArray(), mesh.triangles, "indices");
        }

        // Two looks: two new children, none on the root; A and C share the first.
        public static void ChildrenTwoLooksCheck()
        {
            Check.True(root.renderer == null, "the root gets no renderer");
            List<GameObject> combined = new List<GameObject>();
            foreach (Transform part in root.transform)
                if (part.name == GameLiterals.combinedObjectName)
                    combined.Add(part.gameObject);
            Check.Equal(2, combined.Count, "two combined objects");
            foreach (GameObject part in combined)
            {
                Keep(part);
                Check.True(part.transform.localPosition == Vector3.zero && part.transform.localScale == Vector3.one, "placed on the root");
                bool red = part.renderer.sharedMaterial == looks[0];
                Check.True(red || part.renderer.sharedMaterial == looks[1], "one of the two looks");
                CheckCombined(MeshOf(part), red ? new GameObject[] { children[0], children[2] } : new GameObject[] { children[1] });
            }
            CheckLeftOut();
        }

        public static void ChildrenOneLookCheck()
        {
            Check.True(root.renderer != null && root.renderer.enabled, "the root draws");
            Check.True(root.renderer.sharedMaterial == looks[0], "with the one look");
            Check.Equal(6, root.transform.childCount, "no new children");
            CheckCombined(MeshOf(root), new GameObject[] { children[0], children[1], children[2] });
            CheckLeftOut();
        }

        static void CheckLeftOut()
        {
            for (int i = 0; i < 3; i++)
                Check.True(!children[i].renderer.enabled, children[i].name + "'s renderer is off");
            Check.True(children[4].renderer.enabled, "the renderer without a mesh is untouched");
            Check.True(!children[5].renderer.enabled, "the renderer that was off stays off");
            Check.True(MeshOf(children[0]) != null && children[0].GetComponent<MeshFilter>() != null, "the filters stay");
        }

        // Three looks over a mesh of two submeshes: the third look takes submesh 1.
        public static void SubmeshBegin()
        {
            root = Keep(new GameObject("Submeshes"));
            looks = new Material[] { Look("One"), Look("Two"), Look("Three") };
            Mesh mesh = Fan(5, 0, false, true);
            mesh.subMeshCount = 2;
            mesh.SetTriangles(new int[] { 0, 1, 2 }, 0);
            mesh.SetTriangles(new int[] { 0, 3, 4, 0, 2, 3 }, 1);
            children = new GameObject[] { Child("Two submeshes", mesh, looks, Vector3.zero) };
            root.AddComponent<ChildMeshCombiner>();
        }

        public static void SubmeshCheck()
        {
            int seen = 0;
            foreach (Transform part in root.transform)
            {
                if (part.name != GameLiterals.combinedObjectName)
                    continue;
                Keep(part.gameObject);
                seen++;
                int look = Array.IndexOf(looks, part.renderer.sharedMaterial);
                Same(look == 0 ? new int[] { 0, 1, 2 } : new int[] { 0, 3, 4, 0, 2, 3 }, MeshOf(part.gameObject).triangles, "look " + look);
            }
            Check.Equal(3, seen, "one combined object per look");
        }

        // Strips join with degenerate triangles: an even join takes two entries, an odd one three.
        public static void StripJoins()
        {
            int[][] cases = {
                new int[] { 4, 5 }, new int[] { 5, 4 }, new int[] { 3, 3, 4 },
            };
            int[][] expected = {
                new int[] { 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 8 },
                new int[] { 0, 1, 2, 3, 4, 4, 5, 5, 5, 6, 7, 8 },
                new int[] { 0, 1, 2, 2, 3, 3, 3, 4, 5, 5, 6, 6, 6, 7, 8, 9 },
            };
            for (int c = 0; c < cases.Length; c++)
            {
                List<MeshCombineMath.MeshCombineItem> items = new List<MeshCombineMath.MeshCombineItem>();
                for (int k = 0; k < cases[c].Length; k++)
                    items.Add(Item(Fan(cases[c][k], k, true, true), Matrix4x4.identity));
                Mesh mesh = Keep(MeshCombineMath.Combine(items.ToArray(), true));
                Same(expected[c], mesh.GetTriangleStrip(0), "strips " + string.Join("+", Array.ConvertAll(cases[c], i => i.ToString())));
            }
        }

        // One item without a strip turns the whole call to lists; an item without a mesh is skipped;
        // a mesh without second coordinates leaves zeros in its range.
        public static void ListFallbackAndGaps()
        {
            MeshCombineMath.MeshCombineItem[] items = {
                Item(Fan(4, 0, true, true), Matrix4x4.identity), Item(null, Matrix4x4.identity),
                Item(Fan(3, 1, false, false), Matrix4x4.TRS(new Vector3(0, 0, 5), Quaternion.identity, Vector3.one)),
            };
            Mesh strips = items[0].mesh;
            strips.triangles = new int[] { 0, 1, 2, 2, 1, 3 };
            strips.SetTriangleStrip(new int[] { 0, 1, 2, 3 }, 0);
            Mesh mesh = Keep(MeshCombineMath.Combine(items, true));
            Check.Equal(7, mesh.vertexCount, "vertices of the items with a mesh");
            Check.Equal(0, mesh.GetTriangleStrip(0).Length, "no strip");
            Same(MeshCombineMath_ListOf(strips, items[2].mesh), mesh.triangles, "lists of both");
            for (int i = 0; i < 7; i++)
                Check.Equal(i < 4 ? new Vector2(1, i + 1) : Vector2.zero, mesh.uv2[i], "uv2 " + i);
            Near(new Vector3(0.25f, 1.5f, 5.1f), mesh.vertices[5], "the third item moved by its matrix");
        }

        static int[] MeshCombineMath_ListOf(Mesh first, Mesh second)
        {
            List<int> indices = new List<int>(first.triangles);
            foreach (int index in second.triangles)
                indices.Add(index + first.vertexCount);
            return indices.ToArray();
        }

        // The copy operations write the source's entries only and move on by the vertex count.
        public static void CopyOffsets()
        {
            Vector2[] pairs = new Vector2[6];
            int offset = 1;
            MeshCombineMath.CopyPairs(3, new Vector2[] { new Vector2(1, 1) }, pairs, ref offset);
            Check.Equal(4, offset, "moved by the vertex count");
            Check.Equal(new Vector2(1, 1), pairs[1], "written");
            Check.Equal(Vector2.zero, pairs[2], "left zero");
            Vector3[] points = new Vector3[2];
            offset = 0;
            MeshCombineMath.CopyPoints(2, new Vector3[] { Vector3.one, Vector3.zero }, points, ref offset,
                                       Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.Euler(0, 90, 0), new Vector3(2, 2, 2)));
            Near(new Vector3(3, 4, 1), points[0], "scaled, turned and moved");
            Near(new Vector3(1, 2, 3), points[1], "the origin moved");
            Vector3[] directions = new Vector3[1];
            offset = 0;
            MeshCombineMath.CopyDirections(1, new Vector3[] { new Vector3(0, 0, 3) }, directions, ref offset, Matrix4x4.TRS(Vector3.one, Quaternion.identity, new Vector3(1, 1, 5)));
            Near(new Vector3(0, 0, 1), directions[0], "normalised, not moved");
        }
    }
}
