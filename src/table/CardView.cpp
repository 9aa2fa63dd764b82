// Face, selection tint, joker mark and group bar of a card on the table.
#include "table/CardView.h"

#include "engine/App.h"
#include "engine/Image.h"
#include "profile/GameContext.h"
#include "table/GameManager.h"

namespace velmora {

// Shows and hides the named children of one card object to present its face or back, selection
// tint, joker mark and group bar. The child handles filled by findParts are shared by these
// methods, which skip a child that was not found. Finished flips and flights are reported through
// the context's signals, while a tap is handed to the table's selectCard instead of changing the
// card directly.
void CardView::awake() {
    findParts();
}

// A found face marks the lookup as done, so methods that may run before awake can call this first
// at little cost.
void CardView::findParts() {
    if (mFace) {
        return;
    }
    engine::SceneObject& card = object();
    mFace = card.find("cardFace");
    mBack = card.find("cardBack");
    mTint = card.find("cardFace/colorTint");
    mJokerIcon = card.find("cardFace/jokerIcon");
    mGroupColor = card.find("cardFace/groupColor");
    mGroupBegin = card.find("cardFace/groupColor/groupBegin");
}

engine::SceneObject* CardView::part(const char* name) const {
    if (std::string_view(name) == "cardBack") {
        return object().find("cardBack");
    }
    engine::SceneObject* face = object().find("cardFace");
    return face != nullptr ? face->find(name) : nullptr;
}

GameContext& CardView::context() const {
    return app().context<GameContext>();
}

void CardView::changeFace() {
    findParts();
    if (mFace) {
        mFace->setActive(true);
    }
    if (mBack) {
        mBack->setActive(false);
    }
}

void CardView::turnFaceUp() {
    changeFace();
}

void CardView::turnFaceDown() {
    findParts();
    if (mBack) {
        mBack->setActive(true);
    }
    if (mFace) {
        mFace->setActive(false);
    }
}

bool CardView::isFaceUp() const {
    return mFace && mFace->activeSelf();
}

void CardView::onRotate() {
    // The face is swapped in close to the edge-on angle: at 80 degrees nothing happens, at 85 the
    // face comes on, and mIsFaceUpdated keeps later calls from repeating it.
    if (object().localEulerAngles().y >= 85.0f && mIsFaceVisible && !mIsFaceUpdated) {
        changeFace();
        mIsFaceUpdated = true;
    }
}

void CardView::onRotationCompleted() {
    changeFace();
    context().onRotationComplete.emit(object());
}

void CardView::onMoveComplete() {
    context().onCardDealAnimComplete.emit(object());
}

void CardView::onOpponentMoveComplete() {
    context().onOpponentCardComplete.emit(object());
}

bool CardView::select() {
    // A refused tap returns the state as it was; an accepted one flips it, so two accepted taps in
    // a row end where they began.
    if (!context().mCardsSelectable || !mIsPlayerCard) {
        return mTapState;
    }
    mTapState = !mTapState;
    forceSelect(mTapState);
    mSelected = mTapState;
    return mTapState;
}

void CardView::setSelected(bool selected, bool isDiscard) {
    (void)isDiscard;
    if (context().mCardsSelectable && mIsPlayerCard) {
        forceSelect(selected);
        mSelected = selected;
    }
}

// Sets the tint only, without the selectable check; select and setSelected update mSelected
// themselves.
void CardView::forceSelect(bool selected) {
    findParts();
    if (mTint) {
        mTint->setActive(selected);
    }
}

bool CardView::isTinted() const {
    return mTint && mTint->activeSelf();
}

void CardView::showJokerIcon() {
    findParts();
    if (mJokerIcon) {
        mJokerIcon->setActive(true);
    }
}

void CardView::hideJokerIcon() {
    if (mJokerIcon) {
        mJokerIcon->setActive(false);
    }
}

bool CardView::isJokerIconShown() const {
    return mJokerIcon && mJokerIcon->activeSelf();
}

void CardView::showGroupImage(MeldState ms, engine::Color color) {
    (void)ms;
    findParts();
    if (!mGroupColor) {
        return;
    }
    mGroupColor->setActive(true);
    if (auto* image = mGroupColor->getComponent<engine::Image>()) {
        image->mColor = color;
    }
}

// Both marks go off together, so a later showGroupImage does not bring back an old group start.
void CardView::hideGroupImage() {
    if (mGroupColor) {
        mGroupColor->setActive(false);
    }
    if (mGroupBegin) {
        mGroupBegin->setActive(false);
    }
}

void CardView::setFirstCardinGroup() {
    findParts();
    if (mGroupBegin) {
        mGroupBegin->setActive(true);
    }
}

void CardView::onTap(const engine::PointerEvent& event) {
    (void)event;
    if (GameManager* table = mTable.get()) {
        table->selectCard(object());
    }
}

} // namespace velmora
