// Behaviours and their managers: enabled state, update order, and joining or leaving during
// a pass.
#include <gtest/gtest.h>
#include <vector>

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/GameCode/GameCodeTestSupport.h"

namespace
{
    // Runs behaviours through the fixed, update and late managers and checks who is called and in
    // which order. A ListedBehaviour carries a mask of lists and a sort key, and joins those lists
    // once it is enabled and active. Each manager's Update calls its members, which append entries
    // such as "first:U" to one shared log; F, U and L tell the passes apart. TakeEvents empties
    // that log, so a comparison covers the passes since the previous one. The onCall hooks change
    // membership in the middle of a pass.
    class BehaviourTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            EnsureGameCodeEngineInitialized();
            CreateBehaviourManagers();
            // The log outlives a test, so entries left by an earlier one are dropped here.
            BehaviourEvents().clear();
        }
        void TearDown() override
        {
            // Objects go while the managers still exist, so members can leave live lists. A test
            // that destroys the managers has to create them again before it ends.
            for (Object* object : m_Objects)
                DestroySingleObject(object);
            DestroyBehaviourManagers();
        }
        ListedBehaviour* Make(const char* name, int lists = ListedBehaviour::kUpdateList, int32_t key = 0)
        {
            ListedBehaviour* behaviour = ListedBehaviour::Create(name, lists, key);
            m_Objects.push_back(behaviour);
            return behaviour;
        }
        // Enabled and woken as if on an active game object (these have none, so the tests move
        // them in and out of the lists with UpdateEnabledState).
        ListedBehaviour* Listed(const char* name, int lists = ListedBehaviour::kUpdateList, int32_t key = 0)
        {
            ListedBehaviour* behaviour = Make(name, lists, key);
            behaviour->UpdateEnabledState(true);
            return behaviour;
        }
        Velta::GameObject* MakeGameObject()
        {
            Velta::GameObject* gameObject = static_cast<Velta::GameObject*>(ProduceObject(1, 0, kMemBaseObject, kCreateObjectDefault));
            // Goes to the front so that TearDown destroys game objects before the behaviours,
            // whatever the order of creation.
            m_Objects.insert(m_Objects.begin(), gameObject);
            return gameObject;
        }
        static std::vector<std::string> TakeEvents()
        {
            std::vector<std::string> events;
            // The swap hands over the entries and leaves the shared log empty in one step.
            events.swap(BehaviourEvents());
            return events;
        }

        std::vector<Object*> m_Objects;
    };
    typedef std::vector<std::string> Events;
}

TEST_F(BehaviourTest, ClassRecordAndDefaults)
{
    EXPECT_STREQ("Behaviour", ClassIDToString(8));
    EXPECT_EQ(2, GetSuperClassID(8));
    EXPECT_TRUE(FindClassRecord(8)->isAbstract);
    // An abstract class has a record but cannot be produced, so the result is null.
    EXPECT_EQ(nullptr, ProduceObject(8, 0, kMemBaseObject, kCreateObjectDefault));
    ListedBehaviour* behaviour = Make("a");
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_FALSE(behaviour->IsInAnyList());
}

TEST_F(BehaviourTest, EnabledStateFollowsTheGameObjectAndTheFlag)
{
    Velta::GameObject* gameObject = MakeGameObject();
    ListedBehaviour* behaviour = Make("a");
    gameObject->AddComponentInternal(behaviour);
    // Inactive game object: the after-load step of the addition does not add it.
    EXPECT_FALSE(behaviour->IsAddedToManager());

    // Disabled and enabled again while inactive: no trace in the lists.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_EQ(0, behaviour->addCount);
    EXPECT_EQ(0, behaviour->removeCount);
    EXPECT_FALSE(behaviour->IsInAnyList());

    // Being listed takes both an active game object and the enabled flag; the flag is already
    // true, so activation adds the behaviour.
    gameObject->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(1, behaviour->addCount);

    // The current value changes nothing.
    behaviour->SetEnabled(true);
    EXPECT_EQ(1, behaviour->addCount);
    EXPECT_EQ(0, behaviour->removeCount);

    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_FALSE(behaviour->IsInAnyList());
    // A repeated false is ignored, which keeps removeCount at 1.
    behaviour->SetEnabled(false);
    EXPECT_EQ(1, behaviour->removeCount);

    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->IsInAnyList());
    // Deactivation takes the behaviour off the lists but leaves its own flag true. The counts
    // reach 2 and 2: added by Activate and by the last SetEnabled(true), removed by
    // SetEnabled(false) and by this call.
    gameObject->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(behaviour->IsInAnyList());
    EXPECT_EQ(2, behaviour->addCount);
    EXPECT_EQ(2, behaviour->removeCount);
    EXPECT_TRUE(behaviour->GetEnabled());
}

TEST_F(BehaviourTest, MembersRunInKeyOrderThenInJoiningOrder)
{
    Listed("k5", ListedBehaviour::kFixedList, 5);
    Listed("zero1", ListedBehaviour::kFixedList, 0);
    Listed("minus1", ListedBehaviour::kFixedList, -1);
    Listed("zero2", ListedBehaviour::kFixedList, 0);
    // The smallest key must sort first. An order built on subtracting keys would overflow here.
    Listed("min", ListedBehaviour::kFixedList, INT32_MIN);
    GetFixedBehaviourManager().Update();
    EXPECT_EQ((Events{ "min:F", "minus1:F", "zero1:F", "zero2:F", "k5:F" }), TakeEvents());
    // The order holds from pass to pass; the other lists do not hold these members.
    GetFixedBehaviourManager().Update();
    EXPECT_EQ((Events{ "min:F", "minus1:F", "zero1:F", "zero2:F", "k5:F" }), TakeEvents());
    GetBehaviourManager().Update();
    GetLateBehaviourManager().Update();
    GetUpdateManager().Update();
    EXPECT_TRUE(TakeEvents().empty());
    // Five members but four keys, because zero1 and zero2 share key 0.
    EXPECT_EQ(4u, GetFixedBehaviourManager().GetKeyCount());
}

TEST_F(BehaviourTest, MemberRemovedDuringThePassIsNotCalled)
{
    static ListedBehaviour* victims[2];
    ListedBehaviour* first = Listed("first");
    victims[0] = Listed("second");
    Listed("third");
    victims[1] = Listed("later", ListedBehaviour::kUpdateList, 7);
    // One victim sits right behind the running member under the same key, the other under the
    // later key 7. The walk must survive losing the very member it would visit next and still
    // reach "third".
    first->onCall = [](ListedBehaviour&) { victims[0]->UpdateEnabledState(false); victims[1]->UpdateEnabledState(false); };
    GetBehaviourManager().Update();
    EXPECT_EQ((Events{ "first:U", "third:U" }), TakeEvents());
    // Without this the next pass would remove the victims again.
    first->onCall = nullptr;

    // Re-enabled, they wait for the next pass and then run after the members already there.
    victims[0]->UpdateEnabledState(true);
    GetBehaviourManager().Update();
    EXPECT_EQ((Events{ "first:U", "third:U", "second:U" }), TakeEvents());
}

TEST_F(BehaviourTest, AdditionsDuringThePassWaitForTheNextUpdateOfThatManager)
{
    static ListedBehaviour* added[2];
    ListedBehaviour* first = Listed("first");
    // Same key, and a key that does not exist yet (it is created during the pass, after key 0).
    added[0] = Make("sameKey");
    added[1] = Make("newKey", ListedBehaviour::kUpdateList, 9);
    // Both join while key 0 is being walked. Joining the lists directly would let this same pass
    // reach them.
    first->onCall = [](ListedBehaviour&) { added[0]->UpdateEnabledState(true); added[1]->UpdateEnabledState(true); };
    GetBehaviourManager().Update();
    EXPECT_EQ((Events{ "first:U" }), TakeEvents());
    first->onCall = nullptr;
    GetBehaviourManager().Update();
    EXPECT_EQ((Events{ "first:U", "sameKey:U", "newKey:U" }), TakeEvents());
}

TEST_F(BehaviourTest, MemberThatLeavesAndRejoinsDuringItsCallRunsOncePerPass)
{
    ListedBehaviour* self = Listed("self");
    Listed("other");
    // If rejoining put the member straight back at the end of the list being walked, the pass
    // would meet it again, the hook would requeue it again, and the pass would never finish.
    self->onCall = [](ListedBehaviour& me) { me.UpdateEnabledState(false); me.UpdateEnabledState(true); };
    GetBehaviourManager().Update();
    EXPECT_EQ((Events{ "self:U", "other:U" }), TakeEvents());
    // It rejoined at the end: the next pass calls it after the other member.
    GetBehaviourManager().Update();
    EXPECT_EQ((Events{ "other:U", "self:U" }), TakeEvents());
}

TEST_F(BehaviourTest, EachManagerIntegratesItsOwnPendingMembers)
{
    static ListedBehaviour* both;
    ListedBehaviour* trigger = Listed("trigger");
    both = Make("both", ListedBehaviour::kUpdateList | ListedBehaviour::kLateList);
    // The check makes the hook add "both" only the first time; on the second update pass it is
    // already a member.
    trigger->onCall = [](ListedBehaviour& me) { if (!both->IsAddedToManager()) both->UpdateEnabledState(true); };
    GetBehaviourManager().Update();
    // The late manager takes in its own waiting members when its Update starts, so "both" runs
    // late in the same round, while its update call waits for the next update pass.
    GetLateBehaviourManager().Update();
    EXPECT_EQ((Events{ "trigger:U", "both:L" }), TakeEvents());
    GetBehaviourManager().Update();
    EXPECT_EQ((Events{ "trigger:U", "both:U" }), TakeEvents());
}

TEST_F(BehaviourTest, DestroyedManagersUnlinkTheirMembers)
{
    ListedBehaviour* pending = Listed("pending");
    ListedBehaviour* called = Listed("called", ListedBehaviour::kUpdateList, 3);
    // This pass takes the first two behaviours into the lists. "late" is enabled afterwards and
    // has not been through a pass, so destruction is tested with members in both states.
    GetBehaviourManager().Update();
    TakeEvents();
    ListedBehaviour* late = Listed("late");
    DestroyBehaviourManagers();
    EXPECT_EQ(nullptr, GetBehaviourManagerPtr());
    EXPECT_FALSE(pending->IsInAnyList());
    EXPECT_FALSE(called->IsInAnyList());
    EXPECT_FALSE(late->IsInAnyList());
    // The new managers must start without keys, and TearDown needs a set to destroy.
    CreateBehaviourManagers();
    EXPECT_EQ(0u, GetBehaviourManager().GetKeyCount());
}

TEST_F(BehaviourTest, ComponentLinkThenEnabledAsOneAlignedByte)
{
    ListedBehaviour* behaviour = Make("a");
    behaviour->SetEnabled(false);
    CacheByteArray bytes;
    {
        MemoryCacheWriter cacher(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().InitWrite(cacher);
        behaviour->VirtualTransferWrite(transfer);
        // The bytes are compared only after the writer has completed and gone out of scope.
        transfer.GetCachedWriter().CompleteWriting();
    }
    // m_GameObject (no game object: file ID 0, path ID 0), then m_Enabled padded to 4.
    EXPECT_EQ((std::vector<UInt8>{ 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00 }), std::vector<UInt8>(bytes.begin(), bytes.end()));

    // The padding is filled with 0xee to show that the reader skips it: 8 bytes of link, 1 of flag
    // and 3 of padding give the end position 12.
    const std::vector<UInt8> enabled = { 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0xee, 0xee, 0xee };
    MemoryCacheReader reader(enabled.data(), enabled.size());
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().InitRead(reader, 0, enabled.size());
    behaviour->VirtualTransferRead(transfer);
    EXPECT_EQ(12u, transfer.GetCachedReader().End());
    // The flag was set to false above, so true can only come from the stored byte.
    EXPECT_TRUE(behaviour->GetEnabled());

    TypeTree tree;
    TypeTreeTransfer typeTransfer(tree, 0, behaviour, (SInt32)sizeof(ListedBehaviour));
    behaviour->VirtualTransferTypeTree(typeTransfer);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("Behaviour", tree.m_Type);
    ASSERT_EQ(2u, tree.m_Children.size());
    EXPECT_EQ("m_GameObject", tree.m_Children.front().m_Name);
    EXPECT_EQ("PPtr<GameObject>", tree.m_Children.front().m_Type);
    const TypeTree& field = tree.m_Children.back();
    EXPECT_EQ("m_Enabled", field.m_Name);
    EXPECT_EQ("UInt8", field.m_Type);
    EXPECT_EQ(1, field.m_ByteSize);
    // The field's own size stays 1; the padding to 4 shows only as the align flag.
    EXPECT_EQ(257u | kAlignBytesFlag, field.m_MetaFlag);
}
