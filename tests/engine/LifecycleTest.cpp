/*
 * Steps an app frame by frame and compares the hooks its components ran, in order, with an
 * expected journal. Recorders append "tag:hook" entries, and take() hands over what was written
 * since its last call, so an expectation covers just the steps before it. Adding a component to an
 * active object runs awake and onEnable at once, except while a scene is being built. Within a
 * step, waiting start hooks run before updates, and deferred destruction and scene loads come at
 * the end.
 */
#include "EngineTestSupport.h"
#include "engine/App.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::Recorder;

class LifecycleTest : public ::testing::Test {
protected:
    // Updates are left out of the journal by default, so tests about other hooks need not list one
    // per frame. The flag can be set after the component is added because update first runs in a
    // later step.
    Recorder& record(SceneObject& object, const std::string& tag, bool updates = false) {
        Recorder& recorder = object.addComponent<Recorder>(mJournal, tag);
        recorder.mRecordUpdates = updates;
        return recorder;
    }
    // Leaves the journal empty, so a call whose result is dropped serves to discard setup hooks.
    Journal take() { return std::exchange(mJournal, {}); }

    Journal mJournal; // outlives the app, whose end still writes to it
    App mApp{"lifecycle-test"};
};

TEST_F(LifecycleTest, HooksRunInEngineOrderOverAnObjectsLife) {
    SceneObject& object = mApp.createObject("object");
    record(object, "a", true);
    EXPECT_THAT(take(), ElementsAre("a:awake", "a:onEnable"));

    mApp.step();
    EXPECT_THAT(take(), ElementsAre("a:start", "a:update"));
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("a:update"));

    // The step taken while inactive adds no update, and switching back on repeats onEnable but
    // neither awake nor start, which run once in a component's life.
    object.setActive(false);
    mApp.step();
    object.setActive(true);
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("a:onDisable", "a:onEnable", "a:update"));

    object.destroy();
    EXPECT_THAT(take(), IsEmpty()); // deferred to the frame's end
    // The doomed object still gets its update in this frame; teardown follows after it.
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("a:update", "a:onDisable", "a:onDestroy"));
    mApp.step();
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(LifecycleTest, AnInactiveObjectsComponentsWakeOnFirstActivation) {
    SceneObject& parent = mApp.createObject("parent");
    // The child is active itself but sits under an inactive parent, which is enough to hold back
    // all its hooks, awake included.
    parent.setActive(false);
    SceneObject& child = parent.createChild("child");
    record(child, "child");
    mApp.step();
    EXPECT_THAT(take(), IsEmpty());

    // Activating the parent wakes the child inside this call; only start waits for the next step.
    parent.setActive(true);
    EXPECT_THAT(take(), ElementsAre("child:awake", "child:onEnable"));
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("child:start"));
}

TEST_F(LifecycleTest, DisabledComponentsAreAwokenButNeitherEnabledNorUpdated) {
    SceneObject& object = mApp.createObject("object");
    object.setActive(false);
    Recorder& recorder = record(object, "a", true);
    // Disabling before the first activation separates the two hooks: awake depends on the object
    // being active, onEnable and start on the component being enabled too.
    recorder.setEnabled(false);
    object.setActive(true);
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("a:awake"));
    recorder.setEnabled(true);
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("a:onEnable", "a:start", "a:update"));
}

TEST_F(LifecycleTest, ParentsAreDisabledBeforeChildrenAndAllDisabledBeforeAnyDestroyHook) {
    SceneObject& parent = mApp.createObject("parent");
    SceneObject& child = parent.createChild("child");
    record(parent, "parent");
    record(child, "child");
    mApp.step();
    take();
    parent.destroy();
    // Both are marked in the same frame, so this checks that the child's hooks run once, not once
    // per request.
    child.destroy(); // already going with its parent
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("parent:onDisable", "child:onDisable", "parent:onDestroy",
                                    "child:onDestroy"));
    EXPECT_EQ(mApp.scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateStartOnTheNextFrame) {
    struct Spawner : Component {
        Spawner(Journal& journal) : mJournal(journal) {}
        void update() override {
            // Update runs every frame, so without this guard the second step would spawn another
            // object and add its hooks to the journal.
            if (!mSpawned) {
                mSpawned = true;
                SceneObject& made = app().createObject("made");
                made.addComponent<Recorder>(mJournal, "made").mRecordUpdates = true;
            }
        }
        Journal& mJournal;
        bool mSpawned = false;
    };
    mApp.createObject("spawner").addComponent<Spawner>(mJournal);
    mApp.step();
    // The new object wakes in the middle of the running update, but its start and first update
    // wait for the next frame.
    EXPECT_THAT(take(), ElementsAre("made:awake", "made:onEnable"));
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("made:start", "made:update"));
}

TEST_F(LifecycleTest, DestroyNowDuringUpdateSkipsTheVictimsUpdate) {
    struct Remover : Component {
        void update() override {
            if (SceneObject* placeholder = app().scene().find("placeholder")) {
                app().scene().destroyNow(*placeholder);
            }
        }
    };
    // Created before its victim so that it updates first. The victim's start is still in the
    // journal because waiting starts run ahead of the updates.
    mApp.createObject("remover").addComponent<Remover>();
    SceneObject& placeholder = mApp.createObject("placeholder");
    record(placeholder, "placeholder", true);
    // A handle turns false once its object is gone, whereas the reference would dangle after the
    // step.
    const ObjectHandle handle(placeholder);
    mApp.step();
    EXPECT_FALSE(handle); // gone at once, not at the frame's end
    EXPECT_THAT(take(),
                ElementsAre("placeholder:awake", "placeholder:onEnable", "placeholder:start",
                            "placeholder:onDisable", "placeholder:onDestroy"));
}

TEST_F(LifecycleTest, SceneLoadTearsDownTheOldSceneKeepsSurvivorsAndBuildsTheNewOne) {
    mApp.scenes().registerScene("TitleScene", [this](App& app) {
        SceneObject& menu = app.createObject("menu");
        record(menu, "menu");
        SceneObject& keeper = app.createObject("adHelper");
        // Exempts the object from the teardown at the next scene load; the menu has no such mark
        // and goes.
        keeper.setSurvivesSceneLoad(true);
        record(keeper, "keeper");
    });
    mApp.scenes().registerScene("GameScene4P", [this](App& app) {
        SceneObject& table = app.createObject("table");
        record(table, "table");
    });
    // Only accepts the request: the builder runs at the end of the following step, too late for
    // start, which comes one step later.
    ASSERT_TRUE(mApp.loadScene("TitleScene"));
    mApp.step();
    EXPECT_THAT(take(),
                ElementsAre("menu:awake", "menu:onEnable", "keeper:awake", "keeper:onEnable"));
    EXPECT_EQ(mApp.scenes().activeScene(), "TitleScene");
    mApp.step();
    take();

    const ObjectHandle keeper(mApp.scene().find("adHelper"));
    const ObjectHandle menu(mApp.scene().find("menu"));
    ASSERT_TRUE(mApp.loadScene("GameScene4P"));
    EXPECT_TRUE(menu); // nothing happens before the frame ends
    mApp.step();
    // The old scene is torn down before the new one is built, and the keeper has no entry because
    // it is neither disabled nor woken again.
    EXPECT_THAT(take(),
                ElementsAre("menu:onDisable", "menu:onDestroy", "table:awake", "table:onEnable"));
    EXPECT_FALSE(menu);
    ASSERT_TRUE(keeper);
    // The two roots are the surviving adHelper and the new table.
    EXPECT_EQ(mApp.scene().roots().size(), 2u);
    EXPECT_EQ(mApp.scenes().activeScene(), "GameScene4P");
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("table:start")); // the survivor started long ago
}

TEST_F(LifecycleTest, SceneBuilderObjectsSeeEachOtherInAwake) {
    struct Finder : Component {
        // The lookup succeeds only if awake is held back until the builder has returned, since
        // "deck" is created after this component is added.
        void awake() override { mFound = app().scene().find("deck") != nullptr; }
        bool mFound = false;
    };
    Finder* finder = nullptr;
    mApp.scenes().registerScene("GameScene4P", [&](App& app) {
        finder = &app.createObject("table").addComponent<Finder>();
        app.createObject("deck");
    });
    mApp.loadScene("GameScene4P");
    mApp.step();
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->mFound);
}

TEST_F(LifecycleTest, UnknownSceneIsRefusedAndLogged) {
    std::vector<std::string> lines;
    testing::captureLog(mApp, lines);
    mApp.createObject("stays");
    // A refused load leaves the current scene in place, so the one object is still there after the
    // step.
    EXPECT_FALSE(mApp.loadScene("Nowhere"));
    mApp.step();
    EXPECT_EQ(mApp.scene().objectCount(), 1u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "error: no scene named 'Nowhere'");
}

// The type's name is part of the log line expected below, so renaming or moving it changes that
// text.
struct Faulty : Component {
    void update() override { throw std::runtime_error("bad card"); }
};

TEST_F(LifecycleTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    std::vector<std::string> lines;
    testing::captureLog(mApp, lines);
    // Created ahead of "after", so its exception comes first and would cost the other component
    // its update if it ended the frame.
    mApp.createObject("faulty").addComponent<Faulty>();
    record(mApp.createObject("after"), "after", true);
    mApp.step();
    EXPECT_THAT(take(),
                ElementsAre("after:awake", "after:onEnable", "after:start", "after:update"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "error: update of (anonymous namespace)::Faulty on 'faulty' threw: bad card");
}

TEST_F(LifecycleTest, DestroyingTheAppRunsTheRemainingHooks) {
    // Declared outside the block so that it outlives the app, whose destructor writes the last two
    // entries.
    Journal journal;
    {
        App app("short-lived");
        app.createObject("object").addComponent<Recorder>(journal, "a").mRecordUpdates = false;
        app.step();
    }
    EXPECT_THAT(journal,
                ElementsAre("a:awake", "a:onEnable", "a:start", "a:onDisable", "a:onDestroy"));
}

} // namespace
} // namespace velmora::engine
