// The card's children, as the card component and the shoe's painting find them by name.
#include "scenes/CardTemplate.h"

#include "engine/CanvasGroup.h"
#include "engine/Image.h"
#include "engine/TextLabel.h"
#include "scenes/DialogsWidgets.h"
#include "scenes/GameSceneLayout.h"
#include "table/CardView.h"
#include "table/Draggable.h"

namespace velmora::scenes {

namespace {

// The card itself catches the pointer, so its parts only decorate.
engine::SceneObject& addPicture(engine::SceneObject& parent, const char* name, const char* sprite,
                                engine::Vector2 size, engine::Vector3 position, bool shown = true) {
    engine::SceneObject& picture = makeBackdrop(parent, name, sprite, size, position);
    // Parts that start hidden are still created, so a lookup by name finds them before they are
    // first shown.
    picture.setActive(shown);
    return picture;
}

} // namespace

engine::SceneObject& buildCard(engine::SceneObject& parent) {
    engine::SceneObject& card = parent.createChild("card");
    card.setActive(false);
    card.setSize(layout::CARD_SIZE);
    card.addComponent<engine::Image>("card_base");
    card.addComponent<engine::CanvasGroup>();

    engine::SceneObject& face = card.createChild("cardFace");
    engine::SceneObject& letter = face.createChild("letter_top_left");
    letter.setLocalPosition({-58.0f, 78.0f, 0.0f});
    letter.addComponent<engine::TextLabel>("").mFontSize = 40.0f;
    addPicture(face, "letter_top_right", "", {36.0f, 36.0f}, {58.0f, 78.0f});
    addPicture(face, "letter_bottom_left", "", {30.0f, 30.0f}, {-58.0f, 36.0f});
    addPicture(face, "char_normal", "", {90.0f, 90.0f}, {0.0f, -20.0f});
    addPicture(face, "face_card", "", {110.0f, 140.0f}, {8.0f, -26.0f}, false);
    addPicture(face, "joker_card", "", {130.0f, 170.0f}, {0.0f, -10.0f}, false);
    // The joker mark sits under the rank, in the strip a fanned hand leaves in view (the
    // next card covers all but the left 75 units), and carries a frame of the whole card.
    engine::SceneObject& jokerMark =
        addPicture(face, "jokerIcon", "joker_mark", {44.0f, 44.0f}, layout::JOKER_MARK, false);
    addPicture(jokerMark, "wildFrame", "wild_frame", layout::CARD_SIZE,
               {-layout::JOKER_MARK.x, -layout::JOKER_MARK.y, 0.0f});
    addPicture(face, "jokerIconTop", "joker_mark_corner", {36.0f, 36.0f}, {-58.0f, 78.0f}, false);
    addPicture(face, "colorTint", "card_tint", layout::CARD_SIZE, {}, false);
    engine::SceneObject& groupColor =
        addPicture(face, "groupColor", "group_bar", {165.0f, 12.0f}, {0.0f, -110.0f}, false);
    addPicture(groupColor, "groupBegin", "group_begin", {12.0f, 12.0f}, {-76.0f, 0.0f}, false);
    addPicture(card, "cardBack", "CardBack01", layout::CARD_SIZE, {}, false);

    card.addComponent<CardView>();
    card.addComponent<Draggable>();
    return card;
}

} // namespace velmora::scenes
