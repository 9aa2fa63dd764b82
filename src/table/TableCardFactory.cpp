// Card objects from the template, and the painting of their faces.
#include "table/TableCardFactory.h"

#include "table/Draggable.h"
#include "table/GameManager.h"

#include "cards/CardSymbols.h"
#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "table/CardView.h"

#include <cassert>

namespace velmora {

namespace {

// Makes card objects from a template and paints their faces by switching named parts on and off
// and changing their sprites. The order is createCard first, then the card's values, then
// onCardValuesSet, which paints the suit, then the rank, and records the object under its card id.
// cardObject later finds the object by that id. Parts missing from the template are skipped, so a
// simpler template still works.
constexpr engine::Color kRedSuit{254, 50, 51, 255};
constexpr engine::Color kDarkSuit{49, 49, 50, 255};

// Accepts null, so callers can pass the result of part() unchecked. An object without an Image is
// left as it is.
void setSprite(engine::SceneObject* object, const std::string& sprite) {
    if (object == nullptr) {
        return;
    }
    if (auto* image = object->getComponent<engine::Image>()) {
        image->mSprite = sprite;
    }
}

void show(engine::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->setActive(shown);
    }
}

void setLetter(engine::SceneObject* object, const std::string& text) {
    if (object == nullptr) {
        return;
    }
    if (auto* label = object->getComponent<engine::TextLabel>()) {
        label->mText = text;
    }
}

std::string rankLetter(const Card& card) {
    switch (card.mFaceCard) {
    case FaceCards::Ace: return "A";
    case FaceCards::Jack: return "J";
    case FaceCards::Queen: return "Q";
    case FaceCards::King: return "K";
    // Number cards show their rank as digits, so rank 7 gives "7". Jokers would land here too, but
    // setCardNumberValue never asks for their letter.
    default: return std::to_string(card.mRank);
    }
}

} // namespace

TableCardFactory::TableCardFactory(TemplateBuilder builder, engine::ObjectHandle parent, GameManager* table)
    : mBuilder(std::move(builder)), mParent(std::move(parent)), mTable(table) {}

Card* TableCardFactory::createCard() {
    // Both must be set before the first card is made; the parent handle is dereferenced on the
    // next line.
    assert(mBuilder && mParent);
    engine::SceneObject& object = mBuilder(*mParent);
    auto* view = object.getComponent<CardView>();
    // A template may bring its own CardView; one is added only when it doesn't, so the object
    // doesn't end up with two.
    if (view == nullptr) {
        view = &object.addComponent<CardView>();
    }
    setCardBG(*view);
    view->mTable = mTable;
    // Draggable is optional, but where present it needs the table as well as the view does.
    if (auto* drag = object.getComponent<Draggable>()) {
        drag->mTable = mTable;
    }
    // Points into the view component, so it is valid only while the card's object lives, and the
    // caller must not delete it.
    return &view->mCard;
}

void TableCardFactory::onCardValuesSet(Card& card, std::string_view cardType) {
    (void)cardType;
    auto* view = viewOf(&card);
    // A card that no view holds is neither painted nor recorded.
    if (view == nullptr) {
        return;
    }
    // The suit: small and large symbols, and the letter's colour.
    show(view->part("letter_bottom_left"), true);
    const CardSprites& s = mSprites;
    // Both stay null for CardSymbols::None and are set together for each suit, so testing large
    // alone is enough before using small.
    const std::string* large = nullptr;
    const std::string* small = nullptr;
    switch (card.mSymbol) {
    case CardSymbols::Heart: large = &s.mHeart; small = &s.mHeartSmall; break;
    case CardSymbols::Diamond: large = &s.mDiamond; small = &s.mDiamondSmall; break;
    case CardSymbols::Spade: large = &s.mSpade; small = &s.mSpadeSmall; break;
    case CardSymbols::Club: large = &s.mClub; small = &s.mClubSmall; break;
    case CardSymbols::None: break;
    }
    if (large != nullptr) {
        setSprite(view->part("letter_bottom_left"), *small);
        setSprite(view->part("char_normal"), *large);
        setSprite(view->part("letter_top_right"), *large);
        if (auto* letter = view->part("letter_top_left")) {
            if (auto* label = letter->getComponent<engine::TextLabel>()) {
                label->mColor = isRedSuit(card.mSymbol) ? kRedSuit : kDarkSuit;
            }
        }
    }
    // Must follow the suit painting: for a joker it hides letter_bottom_left, which was switched
    // on above, and puts the joker sprite on letter_top_right. In the other order that corner
    // would show again.
    setCardNumberValue(*view);
    show(view->part("cardBack"), false);
    view->changeFace();
    view->object().setName(card.toString());
    // The validity test guards the index into mMade. A later card with the same id replaces the
    // earlier one in the lookup.
    if (const CardId id = cardIdOf(card); id.valid()) {
        mMade[static_cast<std::size_t>(id.mIndex)] = engine::ObjectHandle(&view->object());
    }
}

Card* TableCardFactory::cardObject(CardId id) const {
    if (!id.valid()) {
        return nullptr;
    }
    engine::SceneObject* object = mMade[static_cast<std::size_t>(id.mIndex)].get();
    // An object already waiting to be destroyed counts as gone, so callers don't pick up a card
    // that is about to disappear.
    return object == nullptr || object->isDestroyPending() ? nullptr : cardOf(object);
}

void TableCardFactory::setCardNumberValue(CardView& view) {
    const Card& card = view.mCard;
    // Clears what an earlier painting may have left. An object that was a joker and becomes a 7
    // would otherwise keep its joker picture under the new face.
    show(view.part("face_card"), false);
    show(view.part("joker_card"), false);
    show(view.part("jokerIcon"), false);
    show(view.part("jokerIconTop"), false);
    show(view.part("letter_top_left"), true);
    switch (card.mFaceCard) {
    case FaceCards::Jack:
    case FaceCards::Queen:
    case FaceCards::King:
        show(view.part("char_normal"), false);
        setCardCharacterSprite(view);
        setLetter(view.part("letter_top_left"), rankLetter(card));
        break;
    // FaceCards::None means the joker here, not a plain number card. Number cards must carry
    // another value to reach the default branch, which also paints the ace.
    case FaceCards::None:
        show(view.part("char_normal"), false);
        show(view.part("face_card"), false);
        show(view.part("letter_top_left"), false);
        show(view.part("letter_bottom_left"), false);
        show(view.part("joker_card"), true);
        setSprite(view.part("joker_card"), mSprites.mJoker);
        show(view.part("jokerIconTop"), true);
        setSprite(view.part("letter_top_right"), mSprites.mJokerTop);
        break;
    default:
        show(view.part("char_normal"), true);
        setLetter(view.part("letter_top_left"), rankLetter(card));
        break;
    }
}

void TableCardFactory::setCardCharacterSprite(CardView& view) {
    const Card& card = view.mCard;
    // The picture depends on colour, not on the exact suit: a red king takes mKingR and any other
    // king mKingB.
    const bool red = isRedSuit(card.mSymbol);
    const std::string* picture = nullptr;
    switch (card.mFaceCard) {
    case FaceCards::Jack: picture = red ? &mSprites.mJackR : &mSprites.mJackB; break;
    case FaceCards::Queen: picture = red ? &mSprites.mQueenR : &mSprites.mQueenB; break;
    case FaceCards::King: picture = red ? &mSprites.mKingR : &mSprites.mKingB; break;
    // Leaves before picture is dereferenced while still null, and face_card stays hidden.
    default: return;
    }
    show(view.part("face_card"), true);
    setSprite(view.part("face_card"), *picture);
}

void TableCardFactory::setCardBG(CardView& view) {
    if (auto* back = view.part("cardBack")) {
        // Uses the theme as it is at this moment. createCard calls this once, so changing
        // mCardTheme alone does not repaint cards already made.
        setSprite(back, mCardTheme);
    }
}

} // namespace velmora
