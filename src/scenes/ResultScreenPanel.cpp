#include "scenes/ResultScreenPanel.h"

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "scenes/DialogsWidgets.h"
#include "scenes/FittedCanvas.h"
#include "scenes/PrivateTableDialogs.h"
#include "scenes/art/TextColours.h"
#include "ui/PrivateTableLink.h"

namespace velmora::scenes {

namespace {

constexpr float kFirstRowY = 255.0f;
constexpr float kRowHeight = 170.0f;
constexpr float kControlsY = -440.0f;

// Rows already placed under the container (rows of a closed screen may still wait for
// the end of the frame to go).
std::size_t liveRows(const engine::SceneObject& parent) {
    std::size_t count = 0;
    for (const auto& child : parent.children()) {
        if (!child->isDestroyPending()) {
            ++count;
        }
    }
    return count;
}

} // namespace

engine::SceneObject& buildResultRow(engine::SceneObject& parent) {
    const float y = kFirstRowY - kRowHeight * static_cast<float>(liveRows(parent));
    engine::SceneObject& row = parent.createChild("resultRow");
    row.setActive(false);
    row.setLocalPosition({0.0f, y, 0.0f});
    makePicture(row, "winnerBg", "result_winner_bg", {1760.0f, 160.0f}).setActive(false);

    engine::SceneObject& local = row.createChild("localPlayer");
    local.setLocalPosition({-780.0f, 0.0f, 0.0f});
    engine::SceneObject& mask = makePicture(local, "profileMask", "avatar_mask", {110.0f, 110.0f},
                                            {0.0f, 18.0f, 0.0f});
    makePicture(mask, "profile", "", {104.0f, 104.0f});
    engine::SceneObject& nameBackground =
        makePicture(local, "namebg", "name_bg", {210.0f, 38.0f}, {0.0f, -58.0f, 0.0f});
    makeText(nameBackground, "name", "", {}, 28.0f);

    makeText(row, "points", "", {-650.0f, 0.0f, 0.0f}, 28.0f).object().setActive(false);
    engine::SceneObject& chipsInfo =
        makePicture(row, "chipsInfo", "chips_bg", {180.0f, 56.0f}, {-560.0f, 0.0f, 0.0f});
    // The winner's dark red winnings need a light plate to be read.
    makePicture(chipsInfo, "winnerPlate", "chips_bg_winner", {180.0f, 56.0f}).setActive(false);
    makeText(chipsInfo, "chips", "", {}, 34.0f);
    // Cards are laid out 40 units below the target's line; raising the target by as much
    // centres them on the row, inside its band.
    row.createChild("cardsTarget").setLocalPosition({-440.0f, 40.0f, 0.0f});
    return row;
}

ResultScreen& buildResultScreen(engine::SceneObject& canvas, engine::SceneObject& controller) {
    auto& screen = controller.addComponent<ResultScreen>();

    engine::SceneObject& panel = makePicture(canvas, "resultScreen", "result_bg", {1920.0f, 1080.0f});
    fillCanvas(panel);
    panel.addComponent<engine::CanvasGroup>(); // the table under it takes no taps
    makeText(panel, "title", "RESULTS", {0.0f, 430.0f, 0.0f}, 60.0f);
    engine::SceneObject& view = panel.createChild("playersView");
    view.setLocalPosition({0.0f, 40.0f, 0.0f});

    engine::Button& playAgain = makeButton(panel, "playAgainBtn", "PLAY AGAIN", {340.0f, 100.0f},
                                   {0.0f, kControlsY, 0.0f},
                                   callOn(screen, &ResultScreen::StartNewGame));
    engine::Button& rematch = makeButton(panel, "rematchBtn", "REMATCH", {340.0f, 100.0f}, {0.0f, kControlsY, 0.0f},
                                 onPrivateTable(controller, [](PrivateTableLink& table) { table.sendRematchRequest(); }));
    // The words of the countdown line are white by their markup; the seconds are gold.
    engine::TextLabel& countdown =
        makeText(panel, "newGameText", "", {0.0f, kControlsY, 0.0f}, 40.0f, art::HIGHLIGHT_TEXT);
    // Tapping the countdown line holds the next game back.
    countdown.object().setSize({900.0f, 70.0f});
    countdown.object().addComponent<engine::Button>(callOn(screen, &ResultScreen::stopCountdown));

    playAgain.object().setActive(false);
    rematch.object().setActive(false);
    countdown.object().setActive(false);
    panel.setActive(false);

    screen.mResultScreen = panel;
    screen.mPlayersView = view;
    screen.mRowPrefab = buildResultRow;
    screen.mPlayAgainBtn = playAgain.object();
    screen.mRematchButton = rematch.object();
    screen.mNewGameText = &countdown;
    return screen;
}

} // namespace velmora::scenes
