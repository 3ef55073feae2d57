// User authorization: granted modes, pending requests with their dialog, refusals.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/TestSupport/ExpectedReports.h"

namespace
{
// The dialog's script is known by class name, as the scripting manager would know it.
class DialogScriptSupport : public ScriptComponentSupport
{
public:
    explicit DialogScriptSupport(Object* script) : m_Script(script) {}
    Object* FindScriptWithClassName(const char* className) override
    {
        // The name is compared by content, not by pointer. className must not be null, because a
        // std::string cannot be built from a null pointer.
        return std::string(className) == "UserAuthorizationDialog" ? m_Script : nullptr;
    }
    // As the script component would: the dialog's script may be added.
    bool CheckScriptCanBeAdded(Object*, std::string&) override { return true; }

private:
    Object* m_Script;
};

// userData must point to an int that is still alive when the operation completes. Counting the
// calls, rather than setting a flag, lets a test tell one resume from two.
void ResumeCounter(Object*, void* userData) { ++*static_cast<int*>(userData); }

// The manager is shared by the whole test program, so each test resets it both before and after
// its body. SetUp also installs the support object through which the dialog's script is found.
class UserAuthorizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureEngineClassesInitialized();
        m_Script = m_Scope.Produce(115);
        m_Support = new DialogScriptSupport(m_Script);
        SetScriptComponentSupport(m_Support);
        GetUserAuthorizationManager().Reset();
    }
    void TearDown() override
    {
        UserAuthorizationManager& manager = GetUserAuthorizationManager();
        // A failed ASSERT leaves the test body early and can leave a request pending. Refusing it
        // here completes that operation before the manager is reset.
        if (manager.GetUserAuthorizationRequestMode() != 0)
            manager.ReplyToUserAuthorizationRequest(false);
        manager.Reset();
        // The support is uninstalled before it is deleted, so the global setting does not point at
        // freed memory.
        SetScriptComponentSupport(nullptr);
        delete m_Support;
    }

    ObjectScope m_Scope;
    Object* m_Script = nullptr;
    DialogScriptSupport* m_Support = nullptr;
};

TEST_F(UserAuthorizationTest, GrantedModesCompleteAtOnceWithoutADialog)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    // Modes are sets of bits: 3 is 1 and 2 together, and all three values are covered by the modes
    // granted from the start.
    for (int32_t mode : {1, 2, 3})
    {
        AsyncOperation* operation = manager.RequestUserAuthorization(mode);
        ASSERT_NE(operation, nullptr);
        EXPECT_TRUE(operation->IsDone()) << mode;
        // An operation that is done at once still reports progress 0, so completion has to be read
        // from IsDone.
        EXPECT_EQ(operation->GetProgress(), 0.0f);
        // The only reference is the caller's, which the Release below gives back. A pending
        // request has a second one.
        EXPECT_EQ(operation->GetRefCount(), 1);
        operation->Release();
        EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 0);
        EXPECT_EQ(manager.CreateDialogObject(), nullptr);
    }
    EXPECT_TRUE(manager.HasUserAuthorization(3));
    EXPECT_FALSE(manager.HasUserAuthorization(4));
    // 5 is 4 plus 1. Mode 1 is granted but 4 is not, so the whole query fails: every requested bit
    // must be granted.
    EXPECT_FALSE(manager.HasUserAuthorization(5));
}

TEST_F(UserAuthorizationTest, PendingRequestGetsADialogAndCompletesOnTheReply)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    AsyncOperation* operation = manager.RequestUserAuthorization(4);
    ASSERT_NE(operation, nullptr);
    EXPECT_FALSE(operation->IsDone());
    // One reference belongs to the caller. The other lasts as long as the request is pending and
    // is gone after the reply, when the count is 1.
    EXPECT_EQ(operation->GetRefCount(), 2);
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 4);
    int resumed = 0;
    operation->SetCoroutineCallback(&ResumeCounter, m_Script, &resumed, nullptr);

    MonoBehaviour* dialog = manager.CreateDialogObject();
    ASSERT_NE(dialog, nullptr);
    Velta::GameObject* dialogObject = dialog->GetGameObjectPtr();
    ASSERT_NE(dialogObject, nullptr);
    EXPECT_STREQ(dialogObject->GetName(), "");
    EXPECT_EQ(dialogObject->GetHideFlags(), 1);
    ASSERT_EQ(dialogObject->GetComponentCount(), 2);
    // This 4 is a component class ID and has nothing to do with the requested mode 4.
    EXPECT_EQ(dialogObject->GetComponentClassIDAtIndex(0), 4);
    // The GUI asks again each event: the same dialog answers.
    EXPECT_EQ(manager.CreateDialogObject(), dialog);
    // The ID is read now because the reply destroys the dialog's object, after which the pointer
    // cannot be used for the check.
    const int32_t dialogID = dialogObject->GetInstanceID();

    manager.ReplyToUserAuthorizationRequest(true);
    EXPECT_TRUE(operation->IsDone());
    // The callback has run exactly once by the time the reply returns; no frame has to pass in
    // between.
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_TRUE(manager.HasUserAuthorization(4));
    // 7 is 1, 2 and 4 together, so the new grant is added to the earlier ones instead of replacing
    // them.
    EXPECT_TRUE(manager.HasUserAuthorization(7));
    EXPECT_EQ(LookupObjectByInstanceID(dialogID), nullptr);
    EXPECT_EQ(manager.CreateDialogObject(), nullptr);
    operation->Release();
}

TEST_F(UserAuthorizationTest, RefusalsAndRepliesWithNothingPending)
{
    UserAuthorizationManager& manager = GetUserAuthorizationManager();
    AsyncOperation* first = manager.RequestUserAuthorization(8);
    {
        ExpectReport pending("A RequestUserAuthorization is already pending.", 1);
        ReportCapture reports;
        AsyncOperation* second = manager.RequestUserAuthorization(16);
        // A refused request still returns an operation, already done, so a caller can wait on it
        // and must release it like any other.
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->IsDone());
        second->Release();
        EXPECT_NE(reports.GetText().find("A RequestUserAuthorization is already pending."), std::string::npos) << reports.GetText();
    }
    EXPECT_FALSE(first->IsDone());
    // The second request leaves the first in place: the pending mode is still 8, not 16 and not
    // 24.
    EXPECT_EQ(manager.GetUserAuthorizationRequestMode(), 8);

    manager.ReplyToUserAuthorizationRequest(false);
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(manager.HasUserAuthorization(8));
    first->Release();

    // Nothing pending: no grant changes, no report.
    ReportCapture reports;
    manager.ReplyToUserAuthorizationRequest(true);
    // The refusal has already used up the request for 8, so a late yes has nothing to grant.
    EXPECT_FALSE(manager.HasUserAuthorization(8));
    EXPECT_TRUE(manager.HasUserAuthorization(3));
    EXPECT_EQ(reports.GetText(), "");
}
}
