// One seat's record: the hand as a list of card objects, the groups placed by the player,
// the seat's name and number and the per-game flags. The rule operations of a seat (meld
// finder, show, scoring, the computer's choices) are added on top of this record by
// RulesPlayer; the seat's network identity and profile belong to the table's TablePlayer.
#pragma once

#include "cards/Card.h"
#include "cards/CardList.h"

#include <functional>
#include <string>
#include <string_view>

namespace velmora {

class Player {
public:
    Player();
    explicit Player(bool isAI);
    virtual ~Player() = default;
    Player(const Player&) = default;
    Player& operator=(const Player&) = default;

    // Every card object of the hand, in display order (left to right).
    CardList mCards;
    // The network actor number online; offline the seat number counted from 1.
    int mID = 0;
    bool mIsAI = true;
    // The cards placed in groups: a subset of mCards, each card's group in its mGroupId.
    CardList mGroupedCards;
    std::string mName;
    int mSeatID = 0;
    bool mPaused = false;

    // Receives the record's log lines; may stay empty.
    std::function<void(std::string_view)> mLog;

    // Clears the per-game part before the next game: flags and the card lists.
    virtual void reset();

    void addCard(Card* card);
    // Inserts at index dropDestination, clamped to the hand.
    void addCard(int dropDestination, Card* srcCard);
    // Takes the object out of mCards, or failing that (logged) out of mGroupedCards.
    void discardCard(Card* go);

    // Card objects and card identities are the same Card here; the table maps a Card to
    // its scene object through its register of card holders.
    static Card* getCardComponent(Card* cardObj) { return cardObj; }
    static CardList getCardComponents(const CardList& cardObjs) { return cardObjs; }
    // The first card of mCards with the suit, face value and deck of card; null if none.
    Card* getCardGameObject(const Card& card) const;
    // getCardGameObject of each card, in order; null entries where nothing matched.
    CardList getCardGameObjects(const CardList& cards) const;

    // The labels of the hand joined with nothing between: "H1, 0S13, 1".
    std::string cardsToString() const;

protected:
    void log(std::string_view text) const;
};

}  // namespace velmora
