// The title scene's object tree and the wiring of the controller's scene references.
#include "scenes/TitleScene.h"

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "scenes/DialogsWidgets.h"
#include "scenes/FittedCanvas.h"
#include "scenes/TitleSceneDialogs.h"
#include "ui/ConnectivityProbe.h"
#include "ui/TitleSceneScript.h"

namespace velmora::scenes {

namespace {

using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

constexpr Vector2 kScreen{1920.0f, 1080.0f};
constexpr Vector2 kPlayButton{640.0f, 120.0f};
// Positions are taken from the middle of the canvas, so x runs from -960 to 960 and y from -540 to
// 540, with y growing upwards. The profile panel therefore sits at the upper left, and the coin
// panel and reward button at the upper right.
constexpr Vector3 kProfilePanel{-700.0f, 360.0f, 0.0f};
constexpr Vector3 kCoinPanel{700.0f, 440.0f, 0.0f};
constexpr Vector3 kRewardButton{700.0f, 300.0f, 0.0f};
constexpr Vector3 kHintLine{0.0f, -370.0f, 0.0f}; // clear of the banner strip at the bottom

// The player's panel: picture (a tap opens the picker), name line and score line.
SceneObject& buildProfilePanel(SceneObject& canvas, TitleSceneScript& controller) {
    SceneObject& panel = canvas.createChild("LocalPlayerProfile");
    panel.setLocalPosition(kProfilePanel);
    SceneObject& mask = makePicture(panel, "profileMask", "avatar_mask", {170.0f, 170.0f});
    mask.addComponent<engine::Button>(callOn(controller, &TitleSceneScript::showProfilePickerDialog));
    SceneObject& picture = makeBackdrop(mask, "profile", AVATAR_SPRITES[0], {160.0f, 160.0f});
    SceneObject& nameLine = makeBackdrop(panel, "namebg", "name_bg", {240.0f, 46.0f}, {0.0f, -115.0f, 0.0f});
    makeText(nameLine, "name", "", {}, 30.0f);
    SceneObject& scoreLine = makeBackdrop(panel, "scorebg", "score_bg", {240.0f, 46.0f}, {0.0f, -168.0f, 0.0f});
    makeText(scoreLine, "score", "", {}, 30.0f);
    controller.mProfilePic = picture.getComponent<engine::Image>();
    return panel;
}

// Sets only the spinner reference itself. The panel is returned, and buildTitleScene stores it as
// mProgressDlg, so both must be kept in step if the panel is split. It is built with no message
// and inactive.
SceneObject& buildProgressPanel(SceneObject& canvas, TitleSceneScript& controller) {
    SceneObject& panel = makePicture(canvas, "ProgressDialog", "progress_bg", {700.0f, 300.0f});
    makePanelText(panel, "msg", "", {0.0f, 60.0f, 0.0f}, 36.0f);
    SceneObject& spinner = makeBackdrop(panel, "ProgressBar", "spinner", {90.0f, 90.0f}, {0.0f, -50.0f, 0.0f});
    controller.mProgressBar = spinner;
    panel.setActive(false);
    return panel;
}

} // namespace

TitleSceneScript& buildTitleScene(engine::App& app) {
    SceneObject& canvas = makeFittedCanvas(app, CanvasFitting::AtSceneStart);
    fillCanvas(makeBackdrop(canvas, "Background", "title_bg", kScreen));
    makeText(canvas, "Logo", "VELMORA", {0.0f, 300.0f, 0.0f}, 120.0f);

    SceneObject& controllerObject = app.createObject("TitleController");
    auto& controller = controllerObject.addComponent<TitleSceneScript>();
    controllerObject.addComponent<ConnectivityProbe>();
    controller.mProfilePics.assign(AVATAR_SPRITES.begin(), AVATAR_SPRITES.end());

    controller.mLocalPlayerProfile = buildProfilePanel(canvas, controller);

    SceneObject& coins = makeBackdrop(canvas, "CoinPanel", "coins_bg", {300.0f, 80.0f}, kCoinPanel);
    controller.mCoinText = &makeText(coins, "coins", "", {}, 40.0f);

    makeButton(canvas, "PlayComputerButton", "PLAY WITH COMPUTER", kPlayButton, {0.0f, 80.0f, 0.0f},
               callOn(controller, &TitleSceneScript::onPlayAsGuest));
    makeButton(canvas, "PlayOnlineButton", "PLAY ONLINE", kPlayButton, {0.0f, -70.0f, 0.0f},
               callOn(controller, &TitleSceneScript::onPlayMultiplayer));
    makeButton(canvas, "PlayFriendsButton", "PLAY WITH FRIENDS", kPlayButton, {0.0f, -220.0f, 0.0f},
               callOn(controller, &TitleSceneScript::onPlayWithFriends));

    SceneObject& reward = makePicture(canvas, "RewardButton", "reward_button", {220.0f, 120.0f}, kRewardButton);
    reward.addComponent<engine::Button>(callOn(controller, &TitleSceneScript::onRewardBtnClick));
    SceneObject& videoIcon = makeBackdrop(reward, "videoIcon", "video_icon", {80.0f, 80.0f}, {-50.0f, 0.0f, 0.0f});
    makeText(reward, "label", "+500", {40.0f, 0.0f, 0.0f}, 34.0f);
    reward.setActive(false); // until a rewarded video can be watched
    controller.mRewardsButton = reward;
    controller.mVideoImage = videoIcon;

    controller.mHintToast = makeBanner(canvas, "HintToast", kHintLine).getComponent<Toast>();
    // On the hint line too: the top edge is the profile's and the chips' (a line that long
    // ran into the chip display), and no other hint comes in the first seconds.
    makeSaveProblemHint(canvas, kHintLine);

    // Over the menu: the dim layer (it takes the taps meant for what it covers), then the
    // progress panel and the dialogs.
    SceneObject& dim = makePicture(canvas, "DialogBG", "dim", kScreen);
    fillCanvas(dim);
    dim.setActive(false);
    controller.mDialogBG = dim;
    controller.mProgressDlg = buildProgressPanel(canvas, controller);
    buildTitleDialogs(canvas, controller);
    makeTurnDeviceHint(canvas);
    return controller;
}

// Nothing is built here. The builder runs when the scene is loaded by name, and the lambda drops
// the returned controller reference.
void registerTitleScene(engine::App& app) {
    app.scenes().registerScene(TITLE_SCENE, [](engine::App& target) { buildTitleScene(target); });
}

} // namespace velmora::scenes
