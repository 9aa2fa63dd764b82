/*
 * Checks how long handles to objects and components stay valid. The tests take handles, end the
 * target's life through destroy() and step() or by ending the App, and compare what the handles
 * read before and after. One test covers empty handles and comparison alone.
 */
#include "engine/App.h"

#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

TEST(HandleTest, ReadsNullOnlyOnceTheFrameOfTheDestroyEnds) {
    App app("handle-test");
    SceneObject& card = app.createObject("card");
    SceneObject& face = card.createChild("cardFace");
    const ObjectHandle cardHandle(card);
    const ObjectHandle faceHandle = face.handle();
    const ObjectHandle copy = cardHandle;

    card.destroy();
    EXPECT_TRUE(card.isDestroyPending());
    EXPECT_EQ(cardHandle.get(), &card);
    EXPECT_TRUE(faceHandle);

    // The end of this frame carries out the destroy, for the child as well as the card. From here
    // on card and face refer to dead objects, so only the handles may be used.
    app.step();
    EXPECT_FALSE(cardHandle);
    EXPECT_FALSE(copy);
    EXPECT_FALSE(faceHandle);
    EXPECT_EQ(cardHandle.get(), nullptr);
    EXPECT_TRUE(cardHandle == copy);
}

TEST(HandleTest, EmptyAndUnrelatedHandlesCompareAsExpected) {
    App app("handle-test");
    SceneObject& a = app.createObject("a");
    SceneObject& b = app.createObject("b");
    const ObjectHandle none;
    EXPECT_FALSE(none);
    EXPECT_TRUE(ObjectHandle(a) == ObjectHandle(a));
    EXPECT_FALSE(ObjectHandle(a) == ObjectHandle(b));
    EXPECT_EQ(ObjectHandle(&b)->name(), "b");
}

TEST(HandleTest, ComponentHandlesFollowTheirComponent) {
    struct Card : Component {
        int mValue = 7;
    };
    App app("handle-test");
    SceneObject& object = app.createObject("card");
    Card& card = object.addComponent<Card>();
    const Handle<Card> typed(card);
    // Converting to the base type keeps the same target, so both handles must empty together.
    const Handle<Component> general = typed;
    EXPECT_EQ(typed->mValue, 7);
    EXPECT_EQ(general.get(), &card);
    object.destroy();
    app.step();
    EXPECT_FALSE(typed);
    EXPECT_FALSE(general);
}

TEST(HandleTest, HandlesOutliveTheirApp) {
    // Declared outside the block so it can still be read once the App's destructor has run.
    ObjectHandle survivor;
    {
        App app("handle-test");
        survivor = app.createObject("object").handle();
        EXPECT_TRUE(survivor);
    }
    EXPECT_FALSE(survivor);
}

} // namespace
} // namespace velmora::engine
