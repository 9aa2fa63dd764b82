// The end-of-game screen: one row per seat (winner first) with picture, name, chips won or
// lost and the declared groups, the credit of a local winner's chips, and the way on to
// the next game (Play Again offline, Rematch at private tables, a 20-second countdown at
// online and bot-filled tables).
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "engine/TextLabel.h"
#include "core/GameMode.h"
#include "ui/ResultSeat.h"
#include "ui/TableLink.h"

#include <functional>
#include <string>
#include <vector>

namespace velmora {

class ResultScreen : public engine::Component {
public:
    static constexpr int COUNTDOWN_SECONDS = 20;

    // Makes one row under the given parent, with the children "winnerBg", "localPlayer"
    // ("profileMask"/"profile", "namebg"/"name"), "points", "chipsInfo"/"chips" and
    // "cardsTarget".
    using RowPrefab = std::function<engine::SceneObject&(engine::SceneObject& parent)>;

    // The seats in display order.
    std::vector<ResultSeat> mPlayers;

    // Scene references, set by the scene.
    engine::ObjectHandle mResultScreen;
    engine::ObjectHandle mPlayersView;
    RowPrefab mRowPrefab;
    engine::ObjectHandle mRematchButton;
    engine::ObjectHandle mPlayAgainBtn;
    engine::Handle<engine::TextLabel> mNewGameText;

    bool isShowing = false;
    std::vector<engine::ObjectHandle> mPlayerRows;
    int mCountDown = COUNTDOWN_SECONDS;
    const std::string timerText = "<color=\"white\"> NEW GAME BEGINS IN </color>";
    bool mStopCountdown = false;

    // The table, found on this object on first use.
    TableRef mGameComp;

    // Opens the screen with the table's seats.
    void setPlayers(const std::vector<ResultSeat>& players);
    void prepareTable(GameMode gameType);
    void StartNewGame();
    void stopCountdown() { mStopCountdown = true; }
    void hide();
    void setCards(const ResultSeat& player, engine::SceneObject& row);

    bool isCountingDown() const { return mCountdownRoutine.isRunning(); }

private:
    TableLink* table();
    engine::SceneObject& makeRow(engine::SceneObject& parent);
    void fillRow(engine::SceneObject& row, const ResultSeat& seat, bool isLocal, bool isWinner);
    engine::Routine countdown();
    void returnCards();

    engine::RoutineHandle mCountdownRoutine;
    // Card objects laid out in the rows: the table owns them, so closing hands them back.
    std::vector<engine::ObjectHandle> mShownCards;
};

} // namespace velmora
