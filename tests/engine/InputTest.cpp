/*
 * Drives the App's input through the headless backend and checks which component hears what. The
 * backend calls only queue events; step() delivers them, so each test feeds input, steps, and then
 * reads the journal that the recording components share. The pointer tests use a small table with
 * two overlapping cards, while the others add their own listeners for the back key, app events and
 * typed text. take() empties the journal, so each check sees only what came since the one before.
 */
#include "engine/App.h"
#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/PointerHandlers.h"
#include "engine/TextLabel.h"
#include "engine/headless/HeadlessBackend.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace velmora::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Journal = std::vector<std::string>;

// The cast cuts off fractions, so the points used in these tests are whole numbers and the
// expected strings stay exact.
std::string at(Vector2 point) {
    return std::to_string(static_cast<int>(point.x)) + "," +
           std::to_string(static_cast<int>(point.y));
}

// Takes taps and drags and writes them down with its tag.
class PointerRecorder : public Component, public DragHandler, public TapHandler {
public:
    PointerRecorder(Journal& journal, std::string tag) : mJournal(journal), mTag(std::move(tag)) {}
    void onBeginDrag(const PointerEvent& e) override {
        mJournal.push_back(mTag + " begin " + at(e.mPosition) + " delta " + at(e.mDelta));
    }
    void onDrag(const PointerEvent& e) override {
        mJournal.push_back(mTag + " drag " + at(e.mPosition));
    }
    void onEndDrag(const PointerEvent& e) override {
        mJournal.push_back(mTag + " end " + at(e.mPosition));
    }
    void onTap(const PointerEvent& e) override {
        mJournal.push_back(mTag + " tap " + at(e.mPosition));
    }

private:
    Journal& mJournal;
    std::string mTag;
};

// A table with a hand of two overlapping cards; card1 has a joker icon child.
struct TableScene {
    // Positions count from the middle of the screen and rectangles lie around their object's
    // position. The hand sits at y -300, so card1 covers x -100 to 0 and card2 covers x -50 to 50,
    // both from y -370 to -230. They overlap from x -50 to 0, where card2, the later sibling, is
    // on top.
    TableScene() {
        SceneObject& table = mApp.createObject("table");
        table.setSize({1920.0f, 1080.0f});
        table.addComponent<Image>("felt");
        table.addComponent<PointerRecorder>(mJournal, "table");

        SceneObject& hand = mApp.createObject("hand");
        hand.setLocalPosition({0.0f, -300.0f, 0.0f});
        mCard1 = &makeCard(hand, "card1", -50.0f);
        mCard2 = &makeCard(hand, "card2", 0.0f);
        // The icon covers x -60 to -40 and has an image but no handler, so a tap at x -55 hits the
        // icon, clear of card2, and has to climb to card1.
        SceneObject& icon = mCard1->createChild("jokerIcon");
        icon.setSize({20.0f, 20.0f});
        icon.addComponent<Image>("joker");
    }

    SceneObject& makeCard(SceneObject& hand, const std::string& name, float x) {
        SceneObject& card = hand.createChild(name);
        card.setLocalPosition({x, 0.0f, 0.0f});
        card.setSize({100.0f, 140.0f});
        card.addComponent<Image>("card");
        card.addComponent<PointerRecorder>(mJournal, name);
        return card;
    }

    HeadlessBackend& headless() { return *mApp.headless(); }
    // Hands over the lines so far and leaves the journal empty for the next check.
    Journal take() { return std::exchange(mJournal, {}); }

    // Declared before the App so that it is destroyed after it; the recorders inside the App hold
    // a reference to it.
    Journal mJournal;
    App mApp{"input-test"};
    SceneObject* mCard1 = nullptr;
    SceneObject* mCard2 = nullptr;
};

class InputTest : public ::testing::Test, protected TableScene {};

TEST_F(InputTest, ATapGoesToTheTopMostObjectThatTakesHits) {
    // One row of the table: an optional change to a fresh scene, the point to tap, and the tag of
    // the one recorder that must hear it.
    struct Case {
        const char* mWhat;
        std::function<void(TableScene&)> mSetup;
        Vector2 mPoint;
        const char* mTapped;
    };
    const std::vector<Case> cases = {
        {"alone", nullptr, {-80.0f, -300.0f}, "card1"},
        {"a child hands the tap to its parent", nullptr, {-55.0f, -300.0f}, "card1"},
        {"later sibling on top", nullptr, {-20.0f, -300.0f}, "card2"},
        {"nothing but the table", nullptr, {300.0f, 200.0f}, "table"},
        {"inactive card skipped",
         [](TableScene& t) { t.mCard2->setActive(false); },
         {-20.0f, -300.0f},
         "card1"},
        {"group that lets hits through",
         [](TableScene& t) { t.mCard2->addComponent<CanvasGroup>().mBlocksHits = false; },
         {-20.0f, -300.0f},
         "card1"},
        {"group that blocks",
         [](TableScene& t) { t.mCard2->addComponent<CanvasGroup>().mBlocksHits = true; },
         {-20.0f, -300.0f},
         "card2"},
        {"group above the hand",
         [](TableScene& t) { t.mCard2->parent()->addComponent<CanvasGroup>().mBlocksHits = false; },
         {-20.0f, -300.0f},
         "table"},
        {"a label does not take hits",
         [](TableScene& t) {
             // The label covers the tapped point and is created last, so it would win if labels
             // took hits.
             SceneObject& label = t.mApp.createObject("label");
             label.setSize({500.0f, 500.0f});
             label.addComponent<TextLabel>("Your turn");
         },
         {-20.0f, -300.0f},
         "card2"},
        {"an image that does not take hits",
         [](TableScene& t) { t.mCard2->getComponent<Image>()->mTakesHits = false; },
         {-20.0f, -300.0f},
         "card1"},
        {"scaled parent grows the rectangle",
         [](TableScene& t) {
             // Doubling the hand's scale stretches card2 from x -50..50 to -100..100, so x 90 now
             // hits it where it would have hit the table before.
             t.mCard2->parent()->setLocalScale({2.0f, 2.0f, 1.0f});
         },
         {90.0f, -300.0f},
         "card2"},
    };
    for (const Case& c : cases) {
        // A new scene for each row, since the setups change it and must not leak into the next
        // row.
        TableScene fresh;
        if (c.mSetup) {
            c.mSetup(fresh);
        }
        fresh.headless().tap(c.mPoint);
        // Guards the rule that input waits for the frame: a tap delivered straight from the
        // backend call would show up here.
        EXPECT_THAT(fresh.take(), IsEmpty()) << c.mWhat << ": delivered before the frame";
        fresh.mApp.step();
        EXPECT_THAT(fresh.take(), ElementsAre(std::string(c.mTapped) + " tap " + at(c.mPoint)))
            << c.mWhat;
    }
}

TEST_F(InputTest, ADragGoesToTheHandlerItBeganOnUntilTheRelease) {
    // The dragged card stops catching hits once carried, as the game's cards do.
    headless().drag({0.0f, -300.0f}, {200.0f, 0.0f}, 4);
    // One frame takes in the whole gesture. Four steps from (0,-300) to (200,0) move by (50,75)
    // each, so the first lands on (50,-225), which is reported both as the begin and as the first
    // drag. The later points lie outside card2, yet it goes on hearing them, and the release gives
    // an end but no tap.
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("card2 begin 50,-225 delta 50,75", "card2 drag 50,-225",
                                    "card2 drag 100,-150", "card2 drag 150,-75", "card2 drag 200,0",
                                    "card2 end 200,0"));
    EXPECT_FALSE(mApp.input().pointerHeld());
}

TEST_F(InputTest, ADragSpreadOverFramesAndASmallMoveThatStaysATap) {
    // The press and a move of 2 units stay below the drag threshold, so the pointer is held over
    // the frame without dragging, and the release still counts as a tap, reported at the release
    // point.
    headless().pointerDown({-80.0f, -300.0f});
    headless().pointerMove({-78.0f, -300.0f}); // under the drag threshold
    mApp.step();
    EXPECT_TRUE(mApp.input().pointerHeld());
    EXPECT_FALSE(mApp.input().dragging());
    headless().pointerUp({-78.0f, -300.0f});
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("card1 tap -78,-300"));

    headless().pointerDown({-80.0f, -300.0f});
    // A move of 100 units passes the threshold, and the begin event's delta carries the full
    // distance from the press.
    headless().pointerMove({-80.0f, -200.0f});
    mApp.step();
    EXPECT_TRUE(mApp.input().dragging());
    mCard1->destroy(); // the carried card goes away mid-drag
    mApp.step();
    // The carried card is gone, so the release reports no end, and the table under the pointer
    // gets no tap in its place.
    headless().pointerUp({-80.0f, -100.0f});
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("card1 begin -80,-200 delta 0,100", "card1 drag -80,-200"));
}

TEST_F(InputTest, AReleaseOverAnotherObjectIsNoTap) {
    headless().pointerDown({-80.0f, -300.0f});
    // The release lands on the table while the press was on card1, so neither gets a tap. With no
    // move event in between, no drag begins either.
    headless().pointerUp({300.0f, 200.0f});
    mApp.step();
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(InputTest, EveryActiveBackKeyHandlerHearsTheBackKeyOnce) {
    struct Back : Component, BackKeyHandler {
        Back(Journal& journal, std::string tag) : mJournal(journal), mTag(std::move(tag)) {}
        void onBackKey() override { mJournal.push_back(mTag + " back"); }
        void update() override {
            if (app().input().backKeyPressed()) {
                mJournal.push_back(mTag + " saw it in update");
            }
        }
        Journal& mJournal;
        std::string mTag;
    };
    mApp.createObject("title").addComponent<Back>(mJournal, "title");
    SceneObject& dialog = mApp.createObject("dialog");
    dialog.addComponent<Back>(mJournal, "dialog");
    // The handler was added while the dialog was active; switching the object off must be enough
    // to keep the key from it.
    dialog.setActive(false);
    mApp.step();
    headless().backKey();
    mApp.step();
    // A second frame without a new key press shows that backKeyPressed() holds for one frame only.
    // The expected order also shows that the handlers run before that frame's updates.
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("title back", "title saw it in update"));
}

TEST_F(InputTest, PauseFocusAndQuitReachTheComponentsThatAskForThem) {
    struct Listener : Component, AppEventHandler {
        explicit Listener(Journal& journal) : mJournal(journal) {}
        void onApplicationPause(bool paused) override {
            mJournal.push_back(paused ? "paused" : "resumed");
        }
        void onApplicationFocus(bool focused) override {
            mJournal.push_back(focused ? "focus" : "blur");
        }
        void onApplicationQuit() override { mJournal.push_back("quit"); }
        Journal& mJournal;
    };
    mApp.createObject("net").addComponent<Listener>(mJournal);
    // Four events queued in one frame must arrive one by one in the order sent, not merged into
    // the final state.
    headless().pause(true);
    headless().focus(false);
    headless().pause(false);
    headless().focus(true);
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("paused", "blur", "resumed", "focus"));

    // Quitting is asked for twice, once through the backend and once through the App, but the
    // component must hear it a single time.
    headless().requestQuit();
    mApp.step();
    mApp.quit();
    mApp.step();
    EXPECT_TRUE(mApp.hasQuit());
    EXPECT_THAT(take(), ElementsAre("quit"));
}

// Writes down the text and keys it hears.
class Typist : public Component, public TextInputHandler {
public:
    Typist(Journal& journal, std::string tag) : mJournal(journal), mTag(std::move(tag)) {}
    void onTextInput(std::string_view text) override {
        mJournal.push_back(mTag + " text " + std::string(text));
    }
    void onKeyDown(Key key) override {
        // Writes any key but Backspace as enter, so a test that sends a further key needs a new
        // case here.
        mJournal.push_back(mTag + (key == Key::Backspace ? " backspace" : " enter"));
    }

private:
    Journal& mJournal;
    std::string mTag;
};

TEST_F(InputTest, TypedTextAndKeysGoOnlyToTheTextFocusInOrder) {
    auto& first = mApp.createObject("first").addComponent<Typist>(mJournal, "first");
    auto& second = mApp.createObject("second").addComponent<Typist>(mJournal, "second");
    // Typed before there is a focus, so it is dropped, not kept: the next check would show "12" if
    // it reached the first typist late.
    headless().textInput("12");
    mApp.step();
    EXPECT_THAT(take(), IsEmpty()) << "without a focus, typing goes nowhere";

    mApp.input().setTextFocus(&first);
    // Text and keys alternate on purpose: they must keep their common order, or a Backspace could
    // delete the wrong character. The accented letter checks that text beyond ASCII arrives whole.
    headless().textInput("1");
    headless().keyDown(Key::Backspace);
    headless().textInput("é");
    headless().keyDown(Key::Enter);
    mApp.step();
    EXPECT_THAT(take(),
                ElementsAre("first text 1", "first backspace", "first text é", "first enter"));

    mApp.input().setTextFocus(&second);
    headless().textInput("7");
    mApp.step();
    EXPECT_THAT(take(), ElementsAre("second text 7"));
}

TEST_F(InputTest, AFocusThatIsInactiveOrGoneHearsNothing) {
    SceneObject& holder = mApp.createObject("field");
    auto& typist = holder.addComponent<Typist>(mJournal, "field");
    mApp.input().setTextFocus(&typist);
    // Switching the holder off is enough to silence its typist, without the focus being cleared by
    // hand.
    holder.setActive(false);
    headless().textInput("5");
    mApp.step();
    EXPECT_THAT(take(), IsEmpty());

    holder.setActive(true);
    holder.destroy();
    mApp.step();
    // The App drops the focus itself once the component is destroyed; typist refers to a dead
    // object from here on.
    EXPECT_EQ(mApp.input().textFocus(), nullptr);
    headless().textInput("5");
    headless().keyDown(Key::Enter);
    mApp.step();
    EXPECT_THAT(take(), IsEmpty());

    // A focus on a component that takes no text is no focus either.
    mApp.input().setTextFocus(mCard1->getComponent<PointerRecorder>());
    // PointerRecorder is a component but no TextInputHandler, so the text has nobody to go to.
    headless().textInput("5");
    mApp.step();
    EXPECT_THAT(take(), IsEmpty());
}

} // namespace
} // namespace velmora::engine
