// The card component of a card object: the identity and view state (in CardHolder) plus
// what it shows on screen. The children of the card template are found by name once, at awake:
// "cardFace" (with the letters, symbols, pictures, "jokerIcon", "jokerIconTop",
// "colorTint" and "groupColor"/"groupBegin") and "cardBack".
#pragma once

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/PointerHandlers.h"
#include "engine/Vector.h"
#include "rules/MeldState.h"
#include "table/CardHolder.h"

namespace velmora {

struct GameContext;
class GameManager;

class CardView : public CardHolder, public engine::TapHandler {
public:
    // The table the card lies on, set by the table's card factory; none: taps do nothing.
    engine::Handle<GameManager> mTable;

    // Fields of the card view that nothing reads; kept with the card's other state.
    int mDepth = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    int mIndex = 0;
    engine::Vector3 mPlayLocation;

    // Face and back.
    void setFaceVisible() { changeFace(); }
    void changeFace();
    void turnFaceUp();
    void turnFaceDown();
    bool isFaceUp() const;

    // Entry points of a flip and of the card's flights.
    void onRotate();
    void onRotateComplete() { changeFace(); }
    void onRotationCompleted();
    void onMoveComplete();
    void onOpponentMoveComplete();

    // Selection (effective only while cards are selectable and the card is in the hand).
    bool select();
    void setSelected(bool selected, bool isDiscard);
    void forceSelect(bool selected);
    bool isTinted() const;

    void showJokerIcon();
    void hideJokerIcon();
    bool isJokerIconShown() const;
    void showGroupImage(MeldState ms, engine::Color color);
    void hideGroupImage();
    void setFirstCardinGroup();

    void onTap(const engine::PointerEvent& event) override;

    // Child by name below "cardFace" (or "cardBack" itself).
    engine::SceneObject* part(const char* name) const;

protected:
    void awake() override;

private:
    GameContext& context() const;
    void findParts();

    engine::ObjectHandle mFace, mBack, mTint, mJokerIcon, mGroupColor, mGroupBegin;
};

// The card view carrying a card; null for a card without one (the hand's placeholder, a
// plain card).
inline CardView* viewOf(const Card* card) {
    return dynamic_cast<CardView*>(findHolder(card));
}

} // namespace velmora
