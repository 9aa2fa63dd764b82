// What the game scene's dialogs and result screen ask of the table. The table controller
// (or a component standing in for it on the same object) implements it; the widgets find
// it on their own object when they start, so they work without a table too (the title
// scene's dialogs, tests).
#pragma once

#include "ui/LinkRef.h"

#include <cstdint>

namespace velmora {

class Card;

namespace engine {
class SceneObject;
}

class TableLink {
public:
    virtual ~TableLink() = default;

    // The dim layer behind open dialogs (mDialogBG); null when the table has none.
    virtual engine::SceneObject* dialogBackground() = 0;
    // Leaves the table for the title scene.
    virtual void quitApp() = 0;
    // The info dialog's confirmation.
    virtual void onHideInfoDialog() = 0;

    // The local seat's balance after the result screen credited its win: the table
    // keeps it and saves it.
    virtual void saveLocalChips(std::int64_t balance) = 0;
    virtual void resetUIForNextGame() = 0;
    virtual void startNextGame() = 0;
    // The next game, after an interstitial when one is due.
    virtual void startNextGameAfterInterstitial() { startNextGame(); }
    virtual void startRematch() = 0;
    // Whether this client starts the next game of an online table.
    virtual bool isMasterClient() const = 0;
    // The banner advertisement beside the result screen.
    virtual void showAds() = 0;
    virtual void hideAds() = 0;

    // The card's object on the table; null when the card has none.
    virtual engine::SceneObject* cardObject(const Card& card) = 0;
    virtual void turnFaceUp(engine::SceneObject& cardObject) = 0;
    // The card lies still from now on: neither selected nor draggable.
    virtual void settleCard(const Card& card) = 0;
    // The wild joker of the game that ended; null before one was turned up.
    virtual const Card* jokerCard() const = 0;
};

// A weak reference to the component that implements TableLink.
using TableRef = LinkRef<TableLink>;

} // namespace velmora
