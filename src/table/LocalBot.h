// Plays the local seat like a computer (the simulator, `velmora --local bot`), through the
// operations a person's gestures reach: it drags the stock's top card or the open card into
// the hand, drags a hand card out of the hand to discard it, taps a card and Show when the
// hand is a correct show, taps the cards of each meld and Group, then Declare. It looks at
// the table of the app's running game scene once per frame (a few flags) and acts after a
// short pause, so one bot on an object that survives scene loads serves every table.
#pragma once

#include "engine/Component.h"
#include "engine/Routine.h"

namespace velmora {

class Card;
class GameManager;
class TablePlayer;

class LocalBot : public engine::Component {
public:
    // Pause before each move, in seconds of virtual time.
    double mThinkSeconds = 0.5;

    // The gesture a person makes: the card dragged to the right end of the hand, or out of
    // the hand onto the discard pile.
    void drag(Card& card, bool intoHand);

protected:
    void update() override;

private:
    engine::Routine playTurn();
    engine::Routine groupAndDeclare();
    // The card to close a show with, when the 14-card hand is a correct show; else null.
    Card* closingCard(TablePlayer& local) const;
    void groupMelds(TablePlayer& local);

    engine::RoutineHandle mActing;
};

} // namespace velmora
