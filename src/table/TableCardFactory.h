// The table's source of card objects: each card the shoe makes is a new scene object
// built from the card template, carrying a CardView whose identity the shoe fills in;
// once it has an identity, its face is painted from the card sprites.
#pragma once

#include "cards/CardFactory.h"
#include "cards/CardId.h"
#include "engine/Handle.h"

#include <array>
#include <functional>
#include <string>

namespace velmora {

class CardView;
class GameManager;

namespace engine {
class SceneObject;
}

// Sprite ids of the faces (set in the scene).
struct CardSprites {
    std::string mHeart = "suit_heart_large";
    std::string mDiamond = "suit_diamond_large";
    std::string mSpade = "suit_spade_large";
    std::string mClub = "suit_club_large";
    std::string mHeartSmall = "suit_heart_small";
    std::string mDiamondSmall = "suit_diamond_small";
    std::string mSpadeSmall = "suit_spade_small";
    std::string mClubSmall = "suit_club_small";
    std::string mJoker = "joker_picture";
    std::string mJokerTop = "joker_corner";
    std::string mKingB = "king_dark";
    std::string mQueenB = "queen_dark";
    std::string mJackB = "jack_dark";
    std::string mKingR = "king_red";
    std::string mQueenR = "queen_red";
    std::string mJackR = "jack_red";
};

class TableCardFactory final : public CardFactory {
public:
    // Builds one card object from the template under the given parent (inactive).
    using TemplateBuilder = std::function<engine::SceneObject&(engine::SceneObject& parent)>;

    // Cards are made under `parent`; their widgets (card view, drag handler) report to `table`.
    TableCardFactory(TemplateBuilder builder, engine::ObjectHandle parent, GameManager* table = nullptr);

    Card* createCard() override;
    void onCardValuesSet(Card& card, std::string_view cardType) override;

    // The card object last given this identity, while it is on the table; null before the
    // shoe made it, after it was destroyed, and for every card made before forgetCards().
    Card* cardObject(CardId id) const;
    // A new shoe: the cards of the last one are no longer this table's.
    void forgetCards() { mMade.fill({}); }

    CardSprites mSprites;
    // The back name given to every new card's "cardBack" sprite object.
    std::string mCardTheme = "CardBack01";

    // Painting of a face from the card's identity.
    void setCardNumberValue(CardView& view);
    void setCardCharacterSprite(CardView& view);
    void setCardBG(CardView& view);

private:
    TemplateBuilder mBuilder;
    engine::ObjectHandle mParent;
    GameManager* mTable;
    std::array<engine::ObjectHandle, SHOE_SIZE> mMade; // by card id
};

} // namespace velmora
