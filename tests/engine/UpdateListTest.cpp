// The frame's list of components to update is kept from frame to frame: every change of
// the tree that can alter who is updated, or in which order, must show in the next frame
// exactly as a fresh walk of the tree would have it.
#include "EngineTestSupport.h"
#include "engine/App.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace velmora::engine {
namespace {

using testing::Journal;
using testing::Recorder;

// A component with nothing to do each frame.
struct Idle : Component {};

// Only the update hooks, in the order they ran.
Journal updatesOf(const Journal& journal) {
    // Turns "A:update" into "A" and leaves out the other hooks, so a test can compare the order of
    // updates by tag alone.
    Journal updates;
    const std::string suffix = ":update";
    for (const std::string& line : journal) {
        if (line.size() > suffix.size() && line.ends_with(suffix)) {
            updates.push_back(line.substr(0, line.size() - suffix.size()));
        }
    }
    return updates;
}

// a [A, idle]
//   a1 [A1]
// b [B]
// c [C]
//   c1 [C1], inactive
// where each capital letter is a Recorder of that tag, built and run for two frames.
struct SmallTree {
    SmallTree() {
        a = &object("a", nullptr, "A");
        a->addComponent<Idle>();
        a1 = &object("a1", a, "A1");
        b = &object("b", nullptr, "B");
        c = &object("c", nullptr, "C");
        c1 = &object("c1", c, "C1");
        c1->setActive(false);
        // Two frames pass before a case touches the tree, so its change meets a list that is
        // already in use and not one still to be built.
        app.step();
        app.step();
    }

    // Gives each object a Recorder with its own tag. A null parent makes the object a root, placed
    // after the roots that exist.
    SceneObject& object(const std::string& name, SceneObject* parent, const std::string& tag) {
        SceneObject& made = app.scene().createObject(name, parent);
        made.addComponent<Recorder>(journal, tag);
        return made;
    }

    Journal nextFrame() {
        // Drops whatever the setup and the change itself have recorded, so only the hooks of the
        // coming frame are left to compare.
        journal.clear();
        app.step();
        return updatesOf(journal);
    }

    Journal journal; // outlives the app, whose end still writes to it
    App app{"update-list-test"};
    // These point to objects that belong to the scene. A case that destroys one of them must not
    // use its pointer afterwards.
    SceneObject* a = nullptr;
    SceneObject* a1 = nullptr;
    SceneObject* b = nullptr;
    SceneObject* c = nullptr;
    SceneObject* c1 = nullptr;
};

TEST(UpdateListTest, EveryChangeOfTheTreeShowsInTheNextFrame) {
    struct Case {
        const char* change;
        std::function<void(SmallTree&)> apply;
        Journal expected;
    };
    // Expected orders follow the tree depth first: an object's own components in the order they
    // were added, then its children, then the next sibling. Each case starts from the frame A, A1,
    // B, C and changes one thing.
    const std::vector<Case> cases = {
        {"nothing", [](SmallTree&) {}, {"A", "A1", "B", "C"}},
        {"an object made active",
         [](SmallTree& t) { t.c1->setActive(true); },
         {"A", "A1", "B", "C", "C1"}},
        {"a parent made inactive", [](SmallTree& t) { t.a->setActive(false); }, {"B", "C"}},
        {"a parent made inactive and active again",
         [](SmallTree& t) {
             t.a->setActive(false);
             // A frame has to run while the parent is inactive; otherwise the two calls would
             // cancel out before any update could see them.
             t.app.step();
             t.a->setActive(true);
         },
         {"A", "A1", "B", "C"}},
        {"a component disabled",
         [](SmallTree& t) { t.a1->getComponent<Recorder>()->setEnabled(false); },
         {"A", "B", "C"}},
        {"a component disabled and enabled again",
         [](SmallTree& t) {
             auto* recorder = t.a->getComponent<Recorder>();
             recorder->setEnabled(false);
             // As with the inactive parent, one frame runs without the component, so that enabling
             // it has to bring it back to its old place.
             t.app.step();
             recorder->setEnabled(true);
         },
         {"A", "A1", "B", "C"}},
        {"a component added after the others of its object",
         [](SmallTree& t) { t.a->addComponent<Recorder>(t.journal, "A+"); },
         {"A", "A+", "A1", "B", "C"}},
        {"a component added to an inactive object",
         [](SmallTree& t) { t.c1->addComponent<Recorder>(t.journal, "C1+"); },
         {"A", "A1", "B", "C"}},
        {"a component removed",
         [](SmallTree& t) { t.b->removeComponent<Recorder>(); },
         {"A", "A1", "C"}},
        {"a component with no update of its own added",
         [](SmallTree& t) { t.b->addComponent<Idle>(); },
         {"A", "A1", "B", "C"}},
        {"a component with nothing to do removed",
         [](SmallTree& t) { t.a->removeComponent<Idle>(); },
         {"A", "A1", "B", "C"}},
        {"a root object created",
         [](SmallTree& t) { t.object("d", nullptr, "D"); },
         {"A", "A1", "B", "C", "D"}},
        {"a child created",
         [](SmallTree& t) { t.object("a2", t.a, "A2"); },
         {"A", "A1", "A2", "B", "C"}},
        {"an object destroyed at the frame's end",
         [](SmallTree& t) {
             t.a->destroy();
             // destroy() takes effect at the end of a frame, so one has to pass before the object
             // and its child are gone from the updates.
             t.app.step();
         },
         {"B", "C"}},
        {"an object destroyed at once",
         [](SmallTree& t) { t.app.scene().destroyNow(*t.b); },
         {"A", "A1", "C"}},
        {"an object moved to another parent",
         [](SmallTree& t) { t.a1->setParent(t.c); },
         {"A", "B", "C", "A1"}},
        {"an object made a root",
         [](SmallTree& t) { t.a1->setParent(nullptr); },
         {"A", "B", "C", "A1"}},
        {"an object moved under an inactive parent",
         [](SmallTree& t) { t.b->setParent(t.c1); },
         {"A", "A1", "C"}},
        {"an object moved back out from under an inactive parent",
         [](SmallTree& t) {
             t.b->setParent(t.c1);
             // The frame in between drops B from the updates. Coming back as a root, it goes
             // behind C and not to its former place.
             t.app.step();
             t.b->setParent(nullptr);
         },
         {"A", "A1", "C", "B"}},
        {"an object moved first among its siblings",
         [](SmallTree& t) { t.c->setAsFirstSibling(); },
         {"C", "A", "A1", "B"}},
        {"a parent moved last with its children",
         [](SmallTree& t) { t.a->setAsLastSibling(); },
         {"B", "C", "A", "A1"}},
        {"a child moved to its parent's end",
         [](SmallTree& t) {
             t.object("a2", t.a, "A2");
             t.app.step();
             // The parent stays the same, yet the call still moves a1 behind a2, so the order
             // changes without any change of parent.
             t.a1->setParent(t.a);
         },
         {"A", "A2", "A1", "B", "C"}},
        {"objects built while the lifecycle is held",
         [](SmallTree& t) {
             // The hold lasts until the end of this lambda, so both objects are built under it. D
             // is made before B1 but updated after it, because the place in the tree counts and
             // not the order of creation.
             SceneTree::LifecycleHold hold(t.app.scene());
             t.object("d", nullptr, "D");
             t.object("b1", t.b, "B1");
         },
         {"A", "A1", "B", "B1", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh tree for each case, so no change carries over into the next one.
        SmallTree tree;
        c.apply(tree);
        EXPECT_EQ(tree.nextFrame(), c.expected);
        // Nothing changes between the two frames, so this one checks that the list stays right
        // when it is used again.
        EXPECT_EQ(tree.nextFrame(), c.expected) << "and in the frame after";
    }
}

TEST(UpdateListTest, ChangesMadeDuringTheUpdatesApplyFromTheNextFrame) {
    // B's update moves A last and disables C: this frame keeps the order it began with and
    // skips the disabled C; the next frame follows the new order.
    struct Mover : Component {
        void update() override {
            if (!mDone) {
                // The change is made once only; repeated each frame, it would keep moving A while
                // the second frame is being checked.
                mDone = true;
                app().scene().find("a")->setAsLastSibling();
                app().scene().find("c")->getComponent<Recorder>()->setEnabled(false);
            }
        }
        bool mDone = false;
    };
    SmallTree tree;
    // Mover records nothing itself, so the journals below show only the Recorders. A has already
    // run when it is moved last, and must not run a second time in this frame.
    tree.b->addComponent<Mover>();
    EXPECT_EQ(tree.nextFrame(), (Journal{"A", "A1", "B"}));
    EXPECT_EQ(tree.nextFrame(), (Journal{"B", "A", "A1"}));
}

TEST(UpdateListTest, ADestroyedComponentIsNotUpdatedLaterInTheSameFrame) {
    struct Destroyer : Component {
        void update() override {
            // Once c is destroyed, find() no longer returns it, so from the second frame on this
            // does nothing.
            if (SceneObject* victim = app().scene().find("c")) {
                app().scene().destroyNow(*victim);
            }
        }
    };
    SmallTree tree;
    // Placed on a, the first root, so c is destroyed before its turn comes in the same frame.
    tree.a->addComponent<Destroyer>();
    EXPECT_EQ(tree.nextFrame(), (Journal{"A", "A1", "B"}));
    EXPECT_EQ(tree.nextFrame(), (Journal{"A", "A1", "B"}));
}

// Random changes between frames; each frame's updates must be those a fresh walk of the
// tree finds, in its order.
class RandomTreeTest : public ::testing::Test {
protected:
    // The reference the app is measured against: a plain recursive walk that keeps nothing between
    // frames. An inactive object cuts off its whole subtree, and an object's components come
    // before its children.
    void expectedUpdates(const SceneObject& at, Journal& out) const {
        if (!at.activeInHierarchy()) {
            return;
        }
        for (const auto& component : at.components()) {
            // Idle components fail the cast and are passed over, as they leave nothing in the
            // journal.
            if (auto* recorder = dynamic_cast<const Recorder*>(component.get());
                recorder != nullptr && recorder->isActiveAndEnabled()) {
                // at() throws for a Recorder without an entry, so each one in this tree must be
                // made through addRecorder().
                out.push_back(mTags.at(recorder));
            }
        }
        for (const auto& child : at.children()) {
            expectedUpdates(*child, out);
        }
    }

    // Collects, parents before children, the objects a random change may pick. The pointers hold
    // only while the tree keeps those objects, so the list is gathered anew for each change.
    std::vector<SceneObject*> objects() {
        std::vector<SceneObject*> all;
        // A std::function, because the lambda has to call itself by name.
        std::function<void(SceneObject&)> gather = [&](SceneObject& at) {
            // An object waiting to be destroyed is not offered for further changes, though its
            // children are still visited.
            if (!at.isDestroyPending()) {
                all.push_back(&at);
            }
            for (const auto& child : at.children()) {
                gather(*child);
            }
        };
        for (const auto& root : mApp.scene().roots()) {
            gather(*root);
        }
        return all;
    }

    void addRecorder(SceneObject& at) {
        const std::string tag = "r" + std::to_string(mNextTag++);
        // The entry of a removed Recorder stays behind. If a new one lands at the same address,
        // this assignment replaces the old tag, so lookups for living Recorders stay correct.
        mTags[&at.addComponent<Recorder>(mJournal, tag)] = tag;
    }

    // Declared before mApp, as in SmallTree, so that it is destroyed after the app.
    Journal mJournal;
    std::map<const Recorder*, std::string> mTags;
    int mNextTag = 0;
    App mApp{"random-tree-test"};
};

TEST_F(RandomTreeTest, EveryFrameUpdatesWhatAFreshWalkFinds) {
    std::vector<std::string> refusals; // moves that would make a loop are refused and logged
    testing::captureLog(mApp, refusals);
    // The fixed seed repeats the same changes on every run with the same standard library, so a
    // failing frame can be reached again. The distribution's results may differ between libraries.
    std::mt19937 random(20261224);
    auto pick = [&](std::size_t count) {
        // Gives 0 to count - 1. The count must not be zero, since the subtraction would wrap
        // around; this is why an empty tree is handled before anything is picked.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    for (int i = 0; i < 6; ++i) {
        addRecorder(mApp.createObject("root" + std::to_string(i)));
    }
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Between 0 and 2 changes, so some frames also run on an untouched tree and test the list
        // as it was kept.
        const int changes = static_cast<int>(pick(3));
        for (int n = 0; n < changes; ++n) {
            std::vector<SceneObject*> all = objects();
            if (all.empty()) {
                addRecorder(mApp.createObject("root"));
                continue;
            }
            SceneObject& at = *all[pick(all.size())];
            // May be the same object as at, or one below it; those are the moves that case 3
            // expects to be refused.
            SceneObject& other = *all[pick(all.size())];
            switch (pick(10)) {
            case 0:
                addRecorder(at.createChild("child"));
                break;
            case 1:
                at.setActive(!at.activeSelf());
                break;
            case 2:
                // Earlier changes may have taken the object's last Recorder away, so there can be
                // none to switch.
                if (auto* recorder = at.getComponent<Recorder>()) {
                    recorder->setEnabled(!recorder->enabled());
                }
                break;
            case 3:
                at.setParent(&other);
                break; // refused when it would make a loop
            case 4:
                at.setParent(nullptr);
                break;
            case 5:
                // The index is 0 to 3 whatever the number of siblings, so it can also lie beyond
                // the last of them.
                at.setSiblingIndex(pick(4));
                break;
            case 6:
                addRecorder(at);
                break;
            case 7:
                at.removeComponent<Recorder>();
                break;
            case 8:
                at.addComponent<Idle>();
                break;
            case 9:
                // Objects are destroyed only while more than eight are left, which keeps the tree
                // from dying out over 400 frames.
                if (all.size() > 8) {
                    at.destroy();
                }
                break;
            }
        }
        // The walk is done after the changes and before the step, on the same tree the frame will
        // begin with.
        Journal expected;
        for (const auto& root : mApp.scene().roots()) {
            expectedUpdates(*root, expected);
        }
        mJournal.clear();
        mApp.step();
        // Stops at the first frame that differs, as later ones would mostly repeat the same error;
        // the trace above gives its number.
        ASSERT_EQ(updatesOf(mJournal), expected);
    }
}

} // namespace
} // namespace velmora::engine
