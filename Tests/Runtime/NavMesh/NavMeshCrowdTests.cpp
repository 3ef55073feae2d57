// The navigation mesh and crowd: loading, off-mesh refusals, walking, paths and turning.
#include <gtest/gtest.h>
#include "Tests/TestSupport/ExpectedReports.h"

#include <cmath>
#include <limits>
#include <vector>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"

namespace
{
const float kPi = 3.14159265358979323846f;
// The remaining distance expected from an agent that is on no mesh.
const float kInfinity = std::numeric_limits<float>::infinity();

// A flat 10 x 10 floor at height 0 as two triangles, and one off-mesh link from (2, 0, 2) to
// (8, 0.6, 2).
const float kFloorVertices[] = { 0, 0, 0, 10, 0, 0, 10, 0, 10, 0, 0, 10 };
// The winding matters: both triangles have their normal along +y. With the order reversed the
// normal would point down and rcMarkWalkableTriangles would leave the floor unwalkable.
const int kFloorTriangles[] = { 0, 2, 1, 0, 3, 2 };
const float kLinkEnds[] = { 2, 0, 2, 8, 0.6f, 2 };
// World units, equal to walkableClimb below: 4 cells x 0.2 cell height. The vertical offset of the
// height query is checked against it too.
const float kClimb = 0.8f;

// Builds a one-tile mesh from the fixture with Recast; its off-mesh link starts with flags 0.
dtNavMesh* BuildFloorMesh()
{
    rcConfig cfg = {};
    cfg.cs = 0.25f;
    cfg.ch = 0.2f;
    cfg.walkableSlopeAngle = 45.0f;
    // These three limits count cells and must agree with the world units given to Detour further
    // down: 10 x 0.2 = 2.0 high, 4 x 0.2 = 0.8 climb and 2 x 0.25 = 0.5 radius.
    cfg.walkableHeight = 10;
    cfg.walkableClimb = 4;
    cfg.walkableRadius = 2;
    cfg.maxEdgeLen = 40;
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8;
    cfg.mergeRegionArea = 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 1.5f;
    cfg.detailSampleMaxError = 0.2f;
    rcCalcBounds(kFloorVertices, 4, cfg.bmin, cfg.bmax);
    // The bounds of a flat floor have no height, so the top is lifted to give the volume a
    // vertical extent.
    cfg.bmax[1] += 2.0f;
    // The floor gives 10 / 0.25 = 40 cells along each side.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // False turns off the context's logging and timers.
    rcContext ctx(false);
    rcHeightfield* field = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *field, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    // Must start as zeros, the null area: rcMarkWalkableTriangles only writes the entries of
    // triangles within the slope limit.
    unsigned char areas[2] = {};
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, kFloorVertices, 4, kFloorTriangles, 2, areas);
    rcRasterizeTriangles(&ctx, kFloorVertices, 4, kFloorTriangles, areas, 2, *field, cfg.walkableClimb);
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *field, *compact);
    // Erosion takes about 0.5 units off each border, so the tests keep their start and target
    // points, such as (1, 0, 1) and (9, 0, 9), further inside than that.
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact);
    // rcBuildRegions works from the distance field, so this has to run first, and after the
    // erosion that changes the area it measures.
    rcBuildDistanceField(&ctx, *compact);
    rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* contours = rcAllocContourSet();
    rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours);
    rcPolyMesh* polys = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys);
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
    // rcBuildPolyMesh leaves the flags at 0, and a polygon without flags passes no dtQueryFilter,
    // so without this loop no query would find the floor.
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = 1;

    const float linkRadius = 0.5f;
    // Direction 1 lets the link be travelled both ways.
    const unsigned char linkDirection = 1, linkArea = RC_WALKABLE_AREA;
    // Without flags the link is closed to every filter until LoadData sets them, which the first
    // test checks.
    const unsigned short linkFlags = 0;
    const unsigned int linkUser = 0;
    dtNavMeshCreateParams params = {};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.offMeshConVerts = kLinkEnds;
    params.offMeshConRad = &linkRadius;
    params.offMeshConDir = &linkDirection;
    params.offMeshConAreas = &linkArea;
    params.offMeshConFlags = &linkFlags;
    params.offMeshConUserID = &linkUser;
    params.offMeshConCount = 1;
    // From here on the sizes are in world units, not cells.
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.5f;
    params.walkableClimb = kClimb;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    // dtCreateNavMeshData copies its input into one new buffer, so the Recast structures can be
    // freed right after it. Freeing them before looking at the result covers the failing path as
    // well.
    const bool built = dtCreateNavMeshData(&params, &data, &size);
    rcFreeHeightField(field);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
    if (!built)
        return nullptr;
    dtNavMesh* mesh = dtAllocNavMesh();
    // The flag makes the mesh the owner of the tile data, which it then frees together with the
    // tile.
    if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA)))
    {
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    return mesh;
}

// Returns the first off-mesh polygon of tile 0 and writes its reference to ref. Without one it
// returns null and leaves ref as it was. The tile's base reference has zero polygon bits, so
// OR-ing in the index gives the full reference.
const dtPoly* FindLink(const dtNavMesh& mesh, dtPolyRef* ref)
{
    const dtMeshTile* tile = mesh.getTile(0);
    for (int p = 0; p < tile->header->polyCount; ++p)
        if (tile->polys[p].getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
        {
            *ref = mesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(p);
            return &tile->polys[p];
        }
    return nullptr;
}

// A crowd agent's owner with a bare transform.
class TestAgent : public NavMeshAgent
{
public:
    Vector3f position = Vector3f(0, 0, 0);
    // Kept apart from the agent's own m_Yaw, so a test can tell the yaw the agent computes from
    // the one it writes to its transform.
    float transformYaw = 0.0f;
    int cleanups = 0;

    // Counts the call and still runs the base version, so the agent also does its own clean-up.
    void OnNavMeshCleanup() override { ++cleanups; NavMeshAgent::OnNavMeshCleanup(); }
    // Gives the agent a yaw of its own, so that Turn starts from this value and not from
    // transformYaw.
    void SetYaw(float yaw) { m_Yaw = yaw; }
    void SetStoppingDistance(float distance) { m_StoppingDistance = distance; }
    void TurnBy(float vx, float vz, float dt) { Turn(vx, vz, dt); }

protected:
    float GetTransformYaw() const override { return transformYaw; }
    void SetTransformPosition(const Vector3f& p) override { position = p; }
    void SetTransformYaw(float yaw) override { transformYaw = yaw; }
};

// Answers the same height at every position. Its 10 x 10 footprint covers the whole floor when the
// heightmap is placed at the origin.
class FlatTerrain : public NavMeshTerrain
{
public:
    explicit FlatTerrain(float h) : m_Height(h) {}
    Vector3f GetSize() const override { return Vector3f(10, 5, 10); }
    float GetInterpolatedHeight(float, float) const override { return m_Height; }
private:
    float m_Height;
};

// Each test gets a freshly built mesh, since several of them change its flags or vertices. The
// manager comes from NavMeshSettings and may outlive the test, so TearDown has to unload it.
class NavMeshCrowdTest : public ::testing::Test
{
protected:
    NavMeshManager* manager = nullptr;
    dtNavMesh* mesh = nullptr;
    // Records whether this fixture created the manager, so that TearDown only cleans up what SetUp
    // initialised.
    bool started = false;

    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        started = NavMeshSettings::Get() == nullptr;
        if (started)
            NavMeshSettings::InitializeClass();
        manager = NavMeshSettings::Get();
        mesh = BuildFloorMesh();
        ASSERT_NE(mesh, nullptr);
    }
    void TearDown() override
    {
        // Unloading comes before freeing, because the manager holds the very mesh it was given,
        // not a copy. This also runs when the assertion in SetUp failed, where the mesh is null
        // and dtFreeNavMesh does nothing.
        manager->LoadData(nullptr);
        dtFreeNavMesh(mesh);
        if (started)
            NavMeshSettings::CleanupClass();
    }
    // The NavMeshData lives only for the duration of the call, while the mesh in it still belongs
    // to the fixture. A failing assertion here ends only this helper, and the test goes on with
    // the failure recorded.
    void Load(std::vector<NavMeshHeightmap> heightmaps = {}, bool hasHeightMesh = false)
    {
        NavMeshData data;
        data.mesh = mesh;
        data.heightmaps = heightmaps;
        data.hasHeightMesh = hasHeightMesh;
        manager->LoadData(&data);
        ASSERT_TRUE(manager->HasCrowd());
    }
};

TEST_F(NavMeshCrowdTest, LoadingSetsLinkFlagsAvoidanceSetsAndPurgesOwners)
{
    dtPolyRef link = 0;
    ASSERT_NE(FindLink(*mesh, &link), nullptr);
    // Starts at a value that is neither 0 nor 1, so the 0 expected below must have been read from
    // the mesh.
    unsigned short flags = 7;
    mesh->getPolyFlags(link, &flags);
    EXPECT_EQ(flags, 0);

    Load();
    mesh->getPolyFlags(link, &flags);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(manager->GetHeightQuery(), nullptr);
    const dtObstacleAvoidanceParams* base = manager->GetCrowd()->getObstacleAvoidanceParams(0);
    // One row for each of the sets 1 to 4: divisions, rings and depth. Set 0 is the reference for
    // the grid size and velocity bias, hence the i + 1 below.
    const unsigned char expected[4][3] = { { 5, 2, 1 }, { 5, 2, 2 }, { 7, 2, 3 }, { 7, 3, 3 } };
    for (int i = 0; i < 4; ++i)
    {
        const dtObstacleAvoidanceParams* set = manager->GetCrowd()->getObstacleAvoidanceParams(i + 1);
        EXPECT_EQ(set->gridSize, base->gridSize) << i;
        EXPECT_EQ(set->velBias, base->velBias) << i;
        EXPECT_EQ(set->adaptiveDivs, expected[i][0]) << i;
        EXPECT_EQ(set->adaptiveRings, expected[i][1]) << i;
        EXPECT_EQ(set->adaptiveDepth, expected[i][2]) << i;
    }

    // Loading the same mesh again tells the owners and starts a new crowd under a new version.
    TestAgent agent;
    ASSERT_TRUE(manager->AddAgent(agent, Vector3f(1, 0, 1)));
    EXPECT_EQ(manager->GetOwner(agent.GetCrowdIndex()), &agent);
    const uint32_t version = manager->GetMeshVersion();
    Load();
    // The owner is told once and loses its place in the crowd, since its old index means nothing
    // in the new one.
    EXPECT_EQ(agent.cleanups, 1);
    EXPECT_EQ(agent.GetCrowdIndex(), -1);
    EXPECT_EQ(manager->GetMeshVersion(), version + 1);

    // A mesh without tiles is ignored; no mesh purges.
    dtNavMesh* empty = dtAllocNavMesh();
    dtNavMeshParams emptyParams = {};
    emptyParams.tileWidth = emptyParams.tileHeight = 10;
    emptyParams.maxTiles = 1;
    emptyParams.maxPolys = 16;
    // Initialising from dtNavMeshParams only reserves room for a tile and adds none, unlike the
    // single-tile init in BuildFloorMesh.
    ASSERT_FALSE(dtStatusFailed(empty->init(&emptyParams)));
    NavMeshData emptyData;
    emptyData.mesh = empty;
    manager->LoadData(&emptyData);
    // The earlier mesh stays loaded, so the refused load did not unload it first.
    EXPECT_EQ(manager->GetMesh(), mesh);
    manager->LoadData(nullptr);
    EXPECT_FALSE(manager->HasCrowd());
    dtFreeNavMesh(empty);
}

TEST_F(NavMeshCrowdTest, OffTheMeshEveryOperationReportsAndChangesNothing)
{
    // Nothing is loaded and the agent is never added to a crowd, so each call below must take its
    // refusing path.
    TestAgent agent;
    {
        ExpectReport expected("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        EXPECT_FALSE(agent.SetDestination(Vector3f(5, 0, 5)));
    }
    {
        ExpectReport expected("\"ResetPath\" can only be called on an active agent that has been placed on a NavMesh.");
        agent.ResetPath();
        // These are the flags of an untouched agent, so the refused reset left them alone.
        EXPECT_EQ(agent.GetFlags(), NavMeshAgent::kUpdatePosition | NavMeshAgent::kUpdateRotation);
    }
    {
        ExpectReport expected("\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.");
        // Infinity rather than 0, so that a comparison with a stopping distance cannot mistake the
        // agent for one that has arrived.
        EXPECT_EQ(agent.GetRemainingDistance(), kInfinity);
    }
}

TEST_F(NavMeshCrowdTest, AgentsWalkToTheirDestinationAndStopThere)
{
    Load();
    TestAgent agent;
    agent.SetStoppingDistance(0.5f);
    ASSERT_TRUE(manager->AddAgent(agent, Vector3f(1, 0, 1)));
    ASSERT_TRUE(agent.SetDestination(Vector3f(9, 0, 8)));
    const int32_t polygon = agent.GetTargetPolygon();
    EXPECT_NE(polygon, -1);
    // The same polygon: the target moves, the polygon stays.
    ASSERT_TRUE(agent.SetDestination(Vector3f(9, 0, 9)));
    EXPECT_EQ(agent.GetTargetPolygon(), polygon);
    EXPECT_NEAR(agent.GetDestination().z, 9.0f, 0.01f);

    // Points at the crowd's own record, so later reads through it see each update. The position is
    // therefore copied into before.
    const dtCrowdAgent* crowdAgent = manager->GetCrowd()->getAgent(agent.GetCrowdIndex());
    const Vector3f before(crowdAgent->npos);
    // A time step of zero moves nothing and does not even write the transform: its x stays 0
    // although the agent was placed at x = 1.
    manager->Update(0.0f);
    EXPECT_EQ(Vector3f(crowdAgent->npos).x, before.x);
    EXPECT_EQ(agent.position.x, 0.0f);

    // Far away the remaining distance may be unknown (infinite): never stopping then.
    manager->Update(0.1f);
    EXPECT_FALSE(agent.GetFlags() & NavMeshAgent::kStopping);
    EXPECT_NE(agent.position.x, 0.0f);
    // At most 200 steps, or 20 seconds. The diagonal of about 11.3 units takes little more than 3
    // seconds at speed 3.5, so the limit only keeps a failing run from looping forever.
    for (int i = 0; i < 200 && !(agent.GetFlags() & NavMeshAgent::kStopping); ++i)
        manager->Update(0.1f);
    // Within the stopping distance the agent stops by a crowd speed of 0 and keeps its path.
    EXPECT_TRUE(agent.GetFlags() & NavMeshAgent::kStopping);
    EXPECT_LT(agent.GetRemainingDistance(), 0.5f);
    // This sums the distances along both axes: 0.5 units of straight distance can give up to about
    // 0.71, so 1.0 leaves some room.
    EXPECT_LT(std::fabs(agent.position.x - 9.0f) + std::fabs(agent.position.z - 9.0f), 1.0f);
    // Only the crowd's copy of the speed drops to 0. The agent's own setting stays 3.5, as checked
    // below.
    EXPECT_EQ(crowdAgent->params.maxSpeed, 0.0f);
    EXPECT_EQ(agent.GetTargetPolygon(), polygon);
    EXPECT_EQ(agent.GetSpeed(), 3.5f);
    // It faces roughly the way it walked (toward +x and +z).
    EXPECT_GT(agent.transformYaw, 0.0f);
    EXPECT_LT(agent.transformYaw, kPi / 2);
}

// A corridor polygon that no longer passes the filter makes the path requested again; with the
// whole floor shut there is no polygon to request, so the agent is left without a path.
TEST_F(NavMeshCrowdTest, AnInvalidPathIsRequestedAgain)
{
    Load();
    TestAgent agent;
    ASSERT_TRUE(manager->AddAgent(agent, Vector3f(1, 0, 1)));
    ASSERT_TRUE(agent.SetDestination(Vector3f(9, 0, 9)));
    // One update with the floor still open, so the agent is under way before its corridor is shut.
    manager->Update(0.1f);
    ASSERT_NE(agent.GetTargetPolygon(), -1);

    // The cast picks the public const overload of getTile; on a non-const mesh the call would
    // resolve to a private one.
    const dtMeshTile* tile = static_cast<const dtNavMesh&>(*mesh).getTile(0);
    // Clears every polygon of the tile, the link included, so a new search finds nothing that
    // passes the filter.
    for (int p = 0; p < tile->header->polyCount; ++p)
        mesh->setPolyFlags(mesh->getPolyRefBase(tile) | static_cast<dtPolyRef>(p), 0);
    manager->Update(0.1f);
    EXPECT_EQ(agent.GetTargetPolygon(), -1);
    // The agent is still in the crowd under a valid index and has only lost its target.
    EXPECT_EQ(manager->GetCrowd()->getAgent(agent.GetCrowdIndex())->targetState, DT_CROWDAGENT_TARGET_NONE);
}

TEST(NavMeshAgentTurn, FollowsTheLimitedTurnRateTowardTheVelocity)
{
    struct Case { float yaw, vx, vz, dt, expected; };
    // 120 degrees a second in radians, about 2.09, so a step of 0.1 seconds turns by at most
    // 0.209.
    const float rate = 120.0f * kPi / 180.0f;
    // The target yaw is the angle from +z toward +x, so (1, 0) gives pi / 2. Where the limit does
    // not bite, the step is twice the remaining angle times dt. From 3.0 toward -3.0 the short way
    // is 2 pi - 6 = 0.283, a step of 0.057, and the result may pass pi without being wrapped. For
    // (-0.1, -0.1) the remaining 2.36 would give 0.47 and is cut to 0.209.
    const Case cases[] = {
        { 0.0f, 0.02f, 0.02f, 0.1f, 0.0f },                        // too slow to turn
        { 0.0f, 1.0f, 0.0f, 0.1f, rate * 0.1f },                  // limited by the angular speed
        { 0.0f, 1.0f, 0.0f, 10.0f, kPi / 2 },                     // never past the target
        { 0.0f, 0.0f, 0.1f, 0.1f, 0.0f },                         // already facing it
        { 3.0f, std::sin(-3.0f), std::cos(-3.0f), 0.1f, 3.0f + (2 * kPi - 6.0f) * 2.0f * 0.1f }, // wraps across pi
        { 0.0f, -0.1f, -0.1f, 0.1f, -rate * 0.1f },                // the short way round
    };
    for (const Case& c : cases)
    {
        // A new agent for each case, so no yaw carries over from the one before.
        TestAgent agent;
        agent.SetYaw(c.yaw);
        agent.TurnBy(c.vx, c.vz, c.dt);
        EXPECT_NEAR(agent.GetYaw(), c.expected, 1e-4f) << c.yaw << " " << c.vx << " " << c.vz;
    }
    // An unread yaw starts from the transform's.
    TestAgent fresh;
    fresh.transformYaw = 1.0f;
    // With no velocity there is no turn, so what remains is exactly the yaw read from the
    // transform.
    fresh.TurnBy(0.0f, 0.0f, 0.1f);
    EXPECT_EQ(fresh.GetYaw(), 1.0f);
}

TEST_F(NavMeshCrowdTest, HeightsComeFromTheNearerOfMeshAndTerrain)
{
    // The floor's mesh height is 0.2: the voxelised floor rounds up by one cell height.
    const FlatTerrain low(0.05f), high(5.0f);
    Load({ { Vector3f(0, 0, 0), &low }, { Vector3f(0, 0, 0), &high } }, false);
    const HeightMeshQuery* query = manager->GetHeightQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_FLOAT_EQ(query->GetVerticalOffset(), 1.05f * kClimb);
    // The query adds this to the height it is given: 1.05 x 0.8 = 0.84. Subtracting it from the y
    // values below cancels that, so the test chooses the raised height directly.
    const float offset = query->GetVerticalOffset();

    const dtNavMeshQuery* meshQuery = manager->GetCrowd()->getNavMeshQuery();
    // The box reaches 1 unit up and down from height 0, enough to meet the floor at 0.2.
    const float center[3] = { 5, 0, 5 }, extents[3] = { 1, 1, 1 };
    dtPolyRef ground = 0;
    float nearest[3];
    dtQueryFilter filter;
    ASSERT_FALSE(dtStatusFailed(meshQuery->findNearestPoly(center, extents, &filter, &ground, nearest)));
    ASSERT_NE(ground, 0u);

    float h = -1.0f;
    // Raised to 0.84: the floor's 0.2 is nearer than the terrain's 0.05; 5 is above, never taken.
    EXPECT_EQ(query->GetHeight(ground, Vector3f(5, 0, 5), &h), HeightMeshQuery::kSuccess);
    EXPECT_NEAR(h, 0.2f, 1e-4f);
    // Raised to 0.1: the terrain is nearer.
    EXPECT_EQ(query->GetHeight(ground, Vector3f(5, 0.1f - offset, 5), &h), HeightMeshQuery::kSuccess);
    EXPECT_NEAR(h, 0.05f, 1e-4f);
    // Raised to 0.125, halfway: the tie goes to the terrain.
    EXPECT_EQ(query->GetHeight(ground, Vector3f(5, 0.125f - offset, 5), &h), HeightMeshQuery::kSuccess);
    // 0.125 lies 0.075 from both 0.05 and 0.2.
    EXPECT_NEAR(h, 0.05f, 1e-4f);
    // Outside every heightmap and on no polygon: the unraised height and failure.
    EXPECT_EQ(query->GetHeight(0, Vector3f(20, 0.5f, 20), &h), HeightMeshQuery::kFailure);
    EXPECT_EQ(h, 0.5f);

    // The mesh snaps both link ends onto the floor (0.2); the far end is raised to 0.8 by hand.
    // At (4, 0.2) after raising: d0 = 2, d1 = sqrt(16 + 0.36), so 0.2 + 0.6 x 2 / (2 + d1).
    const FlatTerrain none(-100.0f);
    // This heightmap lies far from the link and contributes nothing at x = 4, so the height must
    // come from the mesh. Loading again also replaces the height query, which is why it is fetched
    // anew below and the earlier pointer is not used.
    Load({ { Vector3f(100, 0, 100), &none } }, true);
    dtPolyRef link = 0;
    const dtPoly* linkPoly = FindLink(*mesh, &link);
    ASSERT_NE(linkPoly, nullptr);
    // Even a const tile exposes its vertices as a plain float pointer, so the link can be edited
    // in place. Entry 1 of the polygon is the far end, and each vertex takes three floats.
    float* linkEnd = &static_cast<const dtNavMesh&>(*mesh).getTile(0)->verts[linkPoly->verts[1] * 3];
    ASSERT_NEAR(linkEnd[1], 0.2f, 1e-5f);
    linkEnd[1] = 0.8f;
    EXPECT_EQ(manager->GetHeightQuery()->GetHeight(link, Vector3f(4, 0.2f - offset, 2), &h), HeightMeshQuery::kSuccess);
    // 1.2 is the rise of 0.6 times d0 = 2, and 16.36 is 4 squared plus 0.6 squared, which gives
    // about 0.3985. Half of the rise would be wrong here, as the point lies nearer to the start.
    EXPECT_NEAR(h, 0.2f + 1.2f / (2.0f + std::sqrt(16.36f)), 1e-4f);
}
}
