// The table's object tree and the wiring of the controller's scene references.
#include "scenes/GameScene4P.h"

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "table/TableTexts.h"
#include "scenes/Avatars.h"
#include "scenes/art/GroupPalette.h"
#include "scenes/art/TextColours.h"
#include "scenes/CardTemplate.h"
#include "scenes/Dialogs.h"
#include "scenes/DialogsWidgets.h"
#include "scenes/FittedCanvas.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/PrivateTableDialogs.h"
#include "scenes/ResultScreenPanel.h"
#include "table/GameManager.h"
#include "table/HintButtonSwitch.h"
#include "table/Timer.h"

namespace velmora::scenes {

namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

// Makes a child with no picture that serves as a place or a holder. The position is local to the
// parent and defaults to its origin. No size is set here, so a caller that needs one, such as the
// stock or the discard area, sets it afterwards.
SceneObject& makeEmpty(SceneObject& parent, std::string name, Vector3 position = {}) {
    SceneObject& object = parent.createChild(std::move(name));
    object.setLocalPosition(position);
    return object;
}

// A seat's panel: picture, name, timer ring, turn ring and the two markers.
void addSeatChildren(SceneObject& seat) {
    // Child names are part of the contract: buildGameScene4P looks up "namebg/name" and "turnglow"
    // by path, so renaming them here breaks those lookups. The picture is a child of the mask, not
    // of the seat.
    SceneObject& mask = makePicture(seat, "profileMask", "profile_mask", layout::PROFILE_SIZE);
    makePicture(mask, "profile", "", layout::PROFILE_SIZE);
    // The plate hangs just below the 160-unit picture: the picture ends at y = -80, and the plate,
    // 44 high and centred at -110, runs from -88 to -132.
    SceneObject& nameBackground = makePicture(seat, "namebg", "name_bg", {200.0f, 44.0f}, {0.0f, -110.0f});
    makeText(nameBackground, "name", "", {}, 30.0f);
    // Shown while the seat's person is getting back after a dropped connection.
    makeText(seat, "reconnecting", TableTexts::RECONNECTING, {0.0f, -150.0f}, 24.0f).object().setActive(false);
    // The Timer component sits on this empty object, which stays active, while the ring it drives
    // is a child that starts inactive. The ring can thus be hidden without switching off the
    // object that holds its timer.
    SceneObject& timer = makeEmpty(seat, "timer");
    SceneObject& ring = makePicture(timer, "ring", "timer_ring", {190.0f, 190.0f});
    // Relies on makePicture giving the object an Image; the result is dereferenced without a
    // check.
    auto& ringImage = *ring.getComponent<engine::Image>();
    // A filled image draws only the share given by its fill amount, so at 0 the ring starts empty.
    ringImage.mFilled = true;
    ringImage.mFillAmount = 0.0f;
    ring.setActive(false);
    auto& widget = timer.addComponent<Timer>();
    widget.timerImage = &ringImage;
    // At 210 units the glow reaches 10 units beyond the 190-unit timer ring on each side, so the
    // two can show together.
    makePicture(seat, "turnglow", "turn_glow", {210.0f, 210.0f}).setActive(false);
    makePicture(seat, "selected", "left_mark", {120.0f, 120.0f}).setActive(false);
    // Centred at (70, 70) with a size of 60, the mark spans 40 to 100 both ways and so sits across
    // the picture's top right corner, which is at (80, 80).
    makePicture(seat, "declared", "declared_mark", {60.0f, 60.0f}, {70.0f, 70.0f}).setActive(false);
}

// Wraps a call on the controller as a button action. The action keeps a handle instead of a
// reference, so a tap that comes after the controller is gone does nothing. Unlike callOn it takes
// a callable, which is stored by value in the action.
template <typename Call> std::function<void()> onTable(GameManager& table, Call call) {
    engine::Handle<GameManager> handle(table);
    return [handle, call] {
        if (GameManager* target = handle.get()) {
            call(*target);
        }
    };
}

// Makes one of the controller's table buttons, inactive from the start. SHOW and DECLARE share one
// position, so at most one of them should be active at a time. The object is returned instead of
// the Button because the controller's fields are given objects.
SceneObject& makeTableButton(SceneObject& parent, std::string name, std::string caption, Vector3 position,
                             std::function<void()> onClick) {
    SceneObject& button = makeButton(parent, std::move(name), std::move(caption), layout::BUTTON_SIZE,
                                     position, std::move(onClick))
                              .object();
    button.setActive(false);
    return button;
}

} // namespace

// Builds the tree from back to front, since what is created later on the same parent lies over
// what came before; moving a block changes what covers what. The controller's fields are filled
// last, when all the objects exist, so its lifecycle must be held until this returns.
GameManager& buildGameScene4P(engine::App& app) {
    SceneObject& canvas = makeFittedCanvas(app, CanvasFitting::WhenEnabled);
    // The felt is created at the layout's size and then stretched, because the canvas can be
    // larger than 1920 x 1080 and would otherwise show bare edges.
    SceneObject& table = makeBackdrop(canvas, "Table", "table_felt", layout::SCREEN);
    fillCanvas(table);

    // The controller comes before the buttons because their actions need a reference to it. It has
    // its own object outside the canvas, and the result screen and dialog builders below receive
    // that object too.
    SceneObject& controller = app.createObject("GameManager");
    GameManager& manager = controller.addComponent<GameManager>();

    // The middle of the table.
    SceneObject& deckBackground = makeBackdrop(table, "DeckBG", "deck_bg", layout::PILE_SIZE, layout::STOCK);
    // The stock is an empty place over its background picture, with the same centre and size. It
    // spans x = -210 to -30 and the discard area 30 to 210, which leaves 60 units between them.
    SceneObject& stock = makeEmpty(table, "Deck", layout::STOCK);
    stock.setSize(layout::PILE_SIZE);
    SceneObject& discard = makeEmpty(table, "DiscardArea", layout::DISCARD);
    discard.setSize(layout::PILE_SIZE);
    // A card 165 wide centred here ends at x = -217.5, only 7.5 units short of the stock's left
    // edge at -210. Widening cards or piles means moving this place.
    SceneObject& jokerPlace = makeEmpty(table, "JokerTarget", layout::JOKER_PLACE);
    jokerPlace.setLocalEulerAngles({0.0f, 0.0f, layout::JOKER_TURN});

    // Seats.
    SceneObject& left = makeEmpty(table, "LeftPlayer", layout::LEFT_SEAT);
    SceneObject& top = makeEmpty(table, "TopPlayer", layout::TOP_SEAT);
    SceneObject& right = makeEmpty(table, "RightPlayer", layout::RIGHT_SEAT);
    SceneObject& localProfile = makeEmpty(table, "LocalPlayerProfile", layout::LOCAL_PROFILE);
    // The local profile gets the same children as the three opponents, so the same lookup paths
    // work on all four.
    for (SceneObject* seat : {&left, &top, &right, &localProfile}) {
        addSeatChildren(*seat);
    }

    // The local hand: the hand area holds only the hand's cards (and the group bars).
    SceneObject& handRoot = makeEmpty(table, "HandRoot", layout::HAND_ROOT);
    // This sits at the hand root's origin, so card slots count from the left end of the row. The
    // drop area is its sibling, not its child, which keeps it out of the hand's children.
    SceneObject& hand = makeEmpty(handRoot, "PlayerCards");
    SceneObject& dropArea = makeBackdrop(handRoot, "PlayerDropArea", "", layout::DROP_AREA_SIZE, layout::DROP_AREA);
    // The drop area only marks where the hand takes cards; it shows nothing.
    dropArea.getComponent<engine::Image>()->mColor.a = 0;

    // Buttons.
    SceneObject& sort = makeTableButton(table, "SortButton", "SORT", layout::SORT_BUTTON,
                                        onTable(manager, [](GameManager& m) { m.onSort(); }));
    SceneObject& hintButton = makeTableButton(table, "HintButton", "HINT", layout::HINT_BUTTON,
                                              onTable(manager, [](GameManager& m) { m.onHint(); }));
    // The switch is placed on the controller's object because the hint button itself starts
    // inactive.
    controller.addComponent<HintButtonSwitch>();
    SceneObject& groupButton = makeTableButton(table, "GroupButton", "GROUP", layout::GROUP_BUTTON,
                                               onTable(manager, [](GameManager& m) { m.onGroup(); }));
    SceneObject& show = makeTableButton(table, "ShowButton", "SHOW", layout::SHOW_BUTTON,
                                        onTable(manager, [](GameManager& m) { m.onShow(); }));
    // Same spot as SHOW: 840 plus half the width of 220 gives 950, just inside the layout's right
    // edge at 960.
    SceneObject& declare = makeTableButton(table, "DeclareButton", "DECLARE", layout::DECLARE_BUTTON,
                                           onTable(manager, [](GameManager& m) { m.onDeclare(); }));
    SceneObject& deal = makeTableButton(table, "DealButton", "DEAL", layout::DEAL_BUTTON,
                                        onTable(manager, [](GameManager& m) { m.onDeal(); }));
    // Built with makePicture so that it takes taps, and without makeButton because it has icons in
    // place of a caption. Unlike the table buttons it starts active.
    SceneObject& sound = makePicture(table, "SoundToggle", "sound_button", {90.0f, 90.0f}, layout::SOUND_TOGGLE);
    sound.addComponent<engine::Button>(onTable(manager, [](GameManager& m) { m.onSoundSettingChanged(); }));
    makePicture(sound, "sound", "sound_on", {70.0f, 70.0f});
    // Both icons lie on the same spot, so exactly one should be active; the toggle starts by
    // showing the sound as on.
    makePicture(sound, "mute", "sound_off", {70.0f, 70.0f}).setActive(false);

    // Banners, the opponents' turn ring, the result screen, then over it the dim layer and
    // the progress panel (a rematch is asked for and waited on over the results).
    SceneObject& hint = makeBanner(canvas, "HintToast", layout::HINT_BANNER);
    SceneObject& turnHint = makeBanner(canvas, "TurnHint", layout::TURN_BANNER);
    // Where the turn banner goes, free while the table starts (the top edge is the top seat's).
    makeSaveProblemHint(canvas, layout::TURN_BANNER);
    // A single ring serves the opponents. It is created at the table's centre, so it has to be
    // moved to a seat before it is shown.
    SceneObject& opponentGlow = makePicture(table, "OpponentGlow", "turn_glow", {210.0f, 210.0f});
    opponentGlow.setActive(false);
    buildResultScreen(canvas, controller);
    // A picture and not a backdrop: it takes the taps itself, so while it is active they do not
    // reach the table or the results beneath.
    SceneObject& dim = makePicture(canvas, "DialogBG", "dim", layout::SCREEN);
    fillCanvas(dim);
    dim.setActive(false);
    SceneObject& progress = makePicture(canvas, "ProgressDialog", "progress_bg", {700.0f, 300.0f},
                                        layout::PROGRESS_PANEL);
    makePanelText(progress, "msg", "", {0.0f, 60.0f, 0.0f}, 36.0f);
    // The spinner spans y = -75 to 15 and the QUIT button below it -145 to -75, so they just
    // touch, and the panel ends at -150. There is no room here for another line.
    SceneObject& spinner = makePicture(progress, "ProgressBar", "spinner", {90.0f, 90.0f}, {0.0f, -30.0f, 0.0f});
    engine::Button& progressQuit = makeButton(progress, "ProgressQuitButton", "QUIT", {200.0f, 70.0f},
                                      {0.0f, -110.0f, 0.0f}, onTable(manager, [](GameManager& m) { m.quitApp(); }));
    // While the creator of a private table waits: its code and SHARE, on a plate above.
    SceneObject& roomCode = makePicture(progress, GameManager::PROGRESS_ROOM_CODE, "progress_bg", {700.0f, 130.0f},
                                        {0.0f, 230.0f, 0.0f});
    // The plate spans y = 165 to 295, 15 units above the panel's top at 150. No controller field
    // below receives it; it is known by its name, which is why that name is GameManager's
    // constant.
    makeText(roomCode, "code", "", {-100.0f, 0.0f, 0.0f}, 40.0f, art::HIGHLIGHT_TEXT);
    makeButton(roomCode, "shareButton", "SHARE", {180.0f, 76.0f}, {235.0f, 0.0f, 0.0f},
               onTable(manager, [](GameManager& m) { m.shareRoomCode(); }));
    // Hidden separately from the panel, so showing the progress panel alone does not bring up the
    // code.
    roomCode.setActive(false);
    progress.setActive(false);

    // Templates: inactive originals for reference; the builders make the copies.
    SceneObject& templates = makeEmpty(canvas, "Templates");
    // Switching off the parent keeps every original below it from showing, so they need no
    // setActive of their own.
    templates.setActive(false);
    buildCard(templates).setName("CardTemplate");
    SceneObject& barTemplate = makePicture(templates, "GroupBarTemplate", "group_bar", {235.0f, 15.0f});
    SceneObject& coinTemplate = makePicture(templates, "CoinAnimation", "coins_bg", {120.0f, 60.0f});
    makeText(coinTemplate, "coins", "", {}, 30.0f);

    // Dialogs, over everything; the info dialog and the quit question on top.
    buildPrivateTableDialogs(canvas, controller);
    buildGameDialogs(canvas, controller);
    makeTurnDeviceHint(canvas);

    const art::GroupPalette groupColours;
    manager.mPureSequenceColor = groupColours.mPureSequence;
    manager.mImpureSeqColor = groupColours.mImpureSequence;
    manager.mSetColor = groupColours.mSet;
    manager.mJokerMeldColor = groupColours.mJokerMeld;
    manager.mNonMeldColor = groupColours.mNoMeld;

    // From here on the controller gets its scene references. An object added to the table for its
    // use must also be assigned here.
    manager.mDealButton = deal;
    manager.mShowBtn = show;
    manager.mDeclareBtn = declare;
    manager.mGroupBtn = groupButton;
    manager.mSortBtn = sort;
    manager.mHintBtn = hintButton;
    manager.mPlayerTarget = hand;
    manager.mPlayerDropArea = dropArea;
    manager.mLeftPlayerTarget = left;
    manager.mTopPlayerTarget = top;
    manager.mRightPlayerTarget = right;
    manager.mDeck = stock;
    manager.mDeckBG = deckBackground;
    manager.mDiscardArea = discard;
    manager.mJokerTarget = jokerPlace;
    manager.mHintToast = hint;
    manager.mTurnHint = turnHint;
    // Found by name among the children made in addSeatChildren, as are the four name labels below.
    manager.mLocalPlayerGlow = localProfile.find("turnglow");
    manager.mOpponentGlow = opponentGlow;
    manager.mLocalPlayerProfile = localProfile;
    manager.mProgressDlg = progress;
    manager.mProgressBar = spinner;
    manager.mProgressQuitBtn = progressQuit.object();
    manager.mDialogBG = dim;
    manager.mSoundToggle = sound;
    manager.mLocalPlayerName = localProfile.find("namebg/name");
    manager.mLeftPlayerName = left.find("namebg/name");
    manager.mTopPlayerName = top.find("namebg/name");
    manager.mRightPlayerName = right.find("namebg/name");
    manager.mGroupImgPrefab = barTemplate;
    manager.mCoinAnimationPrefab = coinTemplate;
    // The order matters: the clips are listed by the table's sound identifiers, deal, draw, drop.
    manager.mAudioClips = {layout::CLIP_DEAL, layout::CLIP_DRAW, layout::CLIP_DROP};
    manager.mProfPics.assign(AVATAR_SPRITES.begin(), AVATAR_SPRITES.end());
    // The three builders capture nothing, so they stay valid after this function returns. Each
    // call makes a new object under the given parent.
    manager.mCardTemplate = [](SceneObject& parent) -> SceneObject& { return buildCard(parent); };
    manager.mGroupBarTemplate = [](SceneObject& parent) -> SceneObject& {
        SceneObject& bar = parent.createChild("groupBar");
        auto& image = bar.addComponent<engine::Image>("group_bar");
        // Lets taps pass through the bar to what lies beneath it.
        image.mTakesHits = false;
        return bar;
    };
    manager.mCoinAnimationTemplate = [](SceneObject& parent) -> SceneObject& {
        // Looks like the original above but is a backdrop, so chips flying over the table do not
        // catch taps.
        SceneObject& coins = makeBackdrop(parent, "CoinAnimation", "coins_bg", {120.0f, 60.0f});
        makeText(coins, "coins", "", {}, 30.0f);
        return coins;
    };
    return manager;
}

// Only stores the builder under the scene's name; the objects are made when the scene is loaded.
// The controller that the builder returns is not needed there.
void registerGameScene4P(engine::App& app) {
    app.scenes().registerScene(GAME_SCENE, [](engine::App& target) { buildGameScene4P(target); });
}

} // namespace velmora::scenes
