/*
 * Builds small object trees in a fresh App for each test and checks what the tree derives from its
 * links: lookup by path, sibling order, world transforms and the inherited active state. World
 * values combine an object's local ones with those of its parents, so moving an object to another
 * parent has to rewrite either its local or its world values. Components are looked up by type,
 * base types included, and outlive their removal until the frame ends.
 */
#include "engine/App.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

std::vector<std::string> childNames(const SceneObject& parent) {
    std::vector<std::string> names;
    for (const auto& child : parent.children()) {
        names.push_back(child->name());
    }
    return names;
}

// A tolerance is needed because turning by 90 degrees in floats leaves small remainders where the
// exact result is 0.
void expectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

class SceneObjectTest : public ::testing::Test {
protected:
    App mApp{"scene-object-test"};
};

TEST_F(SceneObjectTest, FindsChildrenByNameAndPathIncludingInactiveOnes) {
    SceneObject& card = mApp.createObject("card");
    SceneObject& face = card.createChild("cardFace");
    SceneObject& joker = face.createChild("jokerIcon");
    card.createChild("cardBack");
    face.setActive(false);

    EXPECT_EQ(card.find("cardFace"), &face);
    EXPECT_EQ(card.find("cardFace/jokerIcon"), &joker);
    // A path from the scene starts with the name of a root object, while one from an object starts
    // with its child.
    EXPECT_EQ(mApp.scene().find("card/cardFace/jokerIcon"), &joker);
    EXPECT_EQ(card.find("cardFace/missing"), nullptr);
    EXPECT_EQ(card.find("jokerIcon"), nullptr); // only direct children by plain name
    EXPECT_EQ(card.find(""), nullptr);
    EXPECT_EQ(joker.parent(), &face);
    EXPECT_EQ(card.parent(), nullptr);
}

TEST_F(SceneObjectTest, SiblingIndexMovesWithinTheParent) {
    SceneObject& hand = mApp.createObject("hand");
    for (const char* name : {"a", "b", "c", "d"}) {
        hand.createChild(name);
    }
    struct Case {
        const char* mMove;
        std::size_t mIndex;
        std::vector<std::string> mOrder;
    };
    // The cases build on each other, each starting from the order the last one left. The index is
    // the place after the move: taking "a" out of a, b, c, d leaves b, c, d, and putting it in at
    // 2 gives b, c, a, d.
    const std::vector<Case> cases = {
        {"a", 2, {"b", "c", "a", "d"}},
        {"d", 0, {"d", "b", "c", "a"}},
        {"b", 99, {"d", "c", "a", "b"}}, // clamped to the last place
        {"c", 1, {"d", "c", "a", "b"}},  // already there
    };
    for (const Case& c : cases) {
        hand.find(c.mMove)->setSiblingIndex(c.mIndex);
        EXPECT_EQ(childNames(hand), c.mOrder) << "moving " << c.mMove;
    }
    hand.find("b")->setAsFirstSibling();
    hand.find("d")->setAsLastSibling();
    // From d, c, a, b, moving "b" to the front gives b, d, c, a, and then "d" to the end gives b,
    // c, a, d.
    EXPECT_EQ(childNames(hand), (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(hand.find("a")->siblingIndex(), 2u);
}

TEST_F(SceneObjectTest, WorldPositionCombinesParentPositionScaleAndRotation) {
    SceneObject& seat = mApp.createObject("seat");
    seat.setLocalPosition({100.0f, 50.0f, 0.0f});
    seat.setLocalScale({2.0f, 2.0f, 1.0f});
    seat.setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    SceneObject& card = seat.createChild("card");
    card.setLocalPosition({10.0f, 0.0f, 0.0f});

    // Scaled to 20 along x, then turned a quarter anticlockwise onto +y.
    expectNear(card.position(), {100.0f, 70.0f, 0.0f});
    expectNear(card.lossyScale(), {2.0f, 2.0f, 1.0f});
    expectNear(card.eulerAngles(), {0.0f, 0.0f, 90.0f});

    // The world setters work back to local values. The seat's own position becomes a local offset
    // of zero, and a world angle of 0 under a seat turned by 90 needs a local -90.
    card.setPosition({100.0f, 50.0f, 0.0f});
    expectNear(card.localPosition(), {0.0f, 0.0f, 0.0f});
    card.setEulerAngles({0.0f, 0.0f, 0.0f});
    expectNear(card.localEulerAngles(), {0.0f, 0.0f, -90.0f});
}

TEST_F(SceneObjectTest, EulerAnglesOfAnUnturnedParentAreTheLocalOnes) {
    SceneObject& table = mApp.createObject("table");
    SceneObject& spinner = table.createChild("spinner");
    spinner.setLocalEulerAngles({0.0f, 0.0f, -270.0f});
    // Compared exactly: -270 must come back as it was set, not as the equal turn of 90, so code
    // that animates past a full quarter reads back its own number.
    EXPECT_EQ(spinner.eulerAngles(), (Vector3{0.0f, 0.0f, -270.0f}));
}

TEST_F(SceneObjectTest, ReparentingKeepsThePlaceOnScreenUnlessAskedNotTo) {
    SceneObject& stock = mApp.createObject("stock");
    stock.setLocalPosition({-300.0f, 0.0f, 0.0f});
    SceneObject& hand = mApp.createObject("hand");
    hand.setLocalPosition({0.0f, -400.0f, 0.0f});
    hand.setLocalScale({0.5f, 0.5f, 1.0f});
    SceneObject& card = stock.createChild("card");

    ASSERT_TRUE(card.setParent(&hand));
    EXPECT_EQ(card.parent(), &hand);
    expectNear(card.position(), {-300.0f, 0.0f, 0.0f});
    expectNear(card.lossyScale(), {1.0f, 1.0f, 1.0f});
    // The local place is solved from the new parent: (-300 - 0) / 0.5 = -600 and (0 + 400) / 0.5 =
    // 800. The local scale has to double to keep the world scale at 1.
    expectNear(card.localPosition(), {-600.0f, 800.0f, 0.0f});
    EXPECT_EQ(stock.childCount(), 0u);

    // With false the local values are kept instead, so the card jumps on screen to wherever they
    // lead under the stock.
    ASSERT_TRUE(card.setParent(&stock, false));
    expectNear(card.localPosition(), {-600.0f, 800.0f, 0.0f});
    ASSERT_TRUE(card.setParent(nullptr));
    EXPECT_EQ(card.parent(), nullptr);
    // An object without a parent joins the scene's roots, at the end of the list.
    EXPECT_EQ(mApp.scene().roots().back().get(), &card);
}

TEST_F(SceneObjectTest, RefusesToBecomeItsOwnDescendant) {
    SceneObject& outer = mApp.createObject("outer");
    SceneObject& inner = outer.createChild("inner");
    mApp.log().setEnabled(false);
    // A cycle would cut both objects off from the scene's roots, and a walk up the parents would
    // never end, so the move is refused and the old links stay.
    EXPECT_FALSE(outer.setParent(&inner));
    EXPECT_FALSE(outer.setParent(&outer));
    EXPECT_EQ(inner.parent(), &outer);
    EXPECT_EQ(outer.parent(), nullptr);
}

TEST_F(SceneObjectTest, ActiveInHierarchyFollowsTheParents) {
    SceneObject& canvas = mApp.createObject("canvas");
    SceneObject& dialog = canvas.createChild("dialog");
    SceneObject& button = dialog.createChild("button");
    EXPECT_TRUE(button.activeInHierarchy());

    canvas.setActive(false);
    EXPECT_TRUE(button.activeSelf());
    EXPECT_FALSE(button.activeInHierarchy());
    EXPECT_FALSE(dialog.activeInHierarchy());

    // Switched off while the canvas is off too, so that turning the canvas back on shows that each
    // object keeps its own flag: the button stays inactive until the dialog is active again.
    dialog.setActive(false);
    canvas.setActive(true);
    EXPECT_FALSE(button.activeInHierarchy());
    dialog.setActive(true);
    EXPECT_TRUE(button.activeInHierarchy());

    SceneObject& hidden = mApp.createObject("hidden");
    hidden.setActive(false);
    ASSERT_TRUE(button.setParent(&hidden));
    EXPECT_FALSE(button.activeInHierarchy());
}

TEST_F(SceneObjectTest, ComponentsAreFoundByTypeAndRemovedAtTheFrameEnd) {
    struct Marker : Component {};
    struct Special : Marker {};
    SceneObject& object = mApp.createObject("object");
    EXPECT_FALSE(object.hasComponent<Marker>());
    Special& special = object.addComponent<Special>();
    EXPECT_EQ(object.getComponent<Marker>(), &special);
    EXPECT_EQ(&special.object(), &object);
    SceneObject& child = object.createChild("child");
    EXPECT_EQ(child.getComponentInParent<Special>(), &special);

    const Handle<Component> handle(special);
    // Removing by the base type takes the Special. From here lookups no longer find it, so a
    // second removal returns false, although the component itself still exists.
    EXPECT_TRUE(object.removeComponent<Marker>());
    EXPECT_FALSE(object.hasComponent<Marker>());
    EXPECT_FALSE(object.removeComponent<Marker>());
    EXPECT_TRUE(handle); // still there until the frame ends
    mApp.step();
    EXPECT_FALSE(handle);
    EXPECT_TRUE(object.components().empty());
}

} // namespace
} // namespace velmora::engine
