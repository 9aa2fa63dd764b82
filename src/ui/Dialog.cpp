/*
 * Moves a panel between its shown position and a parking place above the canvas, and keeps the dim
 * layer and the subclass hooks in step with it. Showing and hiding each run dim layer, hook,
 * isShowing, then slide, so a hook still sees the old isShowing. Between slides, update() parks a
 * hidden panel again when the canvas changes size.
 */
#include "ui/Dialog.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

#include <algorithm>

namespace velmora {

std::string toUpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

void Dialog::start() { table(); }

void Dialog::show() {
    if (engine::SceneObject* panel = mDialog.get()) {
        panel->setActive(true);
    }
    if (dims()) {
        setDimmed(true);
    }
    onShow();
    isShowing = true;
    slideTo(shownPosition());
}

void Dialog::show(std::string_view title, std::string_view message) {
    setTexts(title, message);
    show();
}

void Dialog::hide() {
    if (dims()) {
        setDimmed(false);
    }
    onHide();
    isShowing = false;
    slideTo(parkedPosition());
}

// Half the canvas height plus half the panel height puts the panel's bottom edge on the canvas's
// top edge. With a canvas 1440 high and a panel 700 high that is 1070, which beats the default
// hidden 1000; on a 1080 canvas it is 890, so 1000 stands.
engine::Vector3 Dialog::parkedPosition() const {
    engine::Vector3 parked = hiddenPosition();
    const engine::SceneObject* panel = mDialog.get();
    if (panel != nullptr && panel->parent() != nullptr) {
        const float clear = (panel->parent()->size().y + panel->size().y) * 0.5f;
        parked.y = std::max(parked.y, clear);
    }
    return parked;
}

void Dialog::update() {
    engine::SceneObject* panel = mDialog.get();
    if (isShowing || panel == nullptr || app().tweens().isTweening(*panel)) {
        return;
    }
    const engine::Vector3 parked = parkedPosition();
    const float at = panel->localPosition().y;
    // A panel below the hidden height is left alone, so one placed in view without show() does not
    // jump away.
    if (at >= hiddenPosition().y && at != parked.y) {
        panel->setLocalPosition(parked);
    }
}

void Dialog::setTexts(std::string_view title, std::string_view message) {
    setText(mTitle, toUpperText(title));
    setText(mMessage, std::string(message));
}

void Dialog::setText(const engine::Handle<engine::TextLabel>& label, std::string text) {
    if (engine::TextLabel* line = label.get()) {
        line->mText = std::move(text);
    }
}

TableLink* Dialog::table() {
    if (!mGameComp) {
        mGameComp.findOn(object());
    }
    return mGameComp.get();
}

void Dialog::setDimmed(bool dimmed) {
    if (TableLink* link = table()) {
        if (engine::SceneObject* background = link->dialogBackground()) {
            background->setActive(dimmed);
        }
    }
}

void Dialog::slideTo(engine::Vector3 position) {
    engine::SceneObject* panel = mDialog.get();
    if (panel == nullptr) {
        app().log().warn("dialog on {} has no panel", object().name());
        return;
    }
    // A new slide replaces the one under way, from wherever the panel stands now.
    app().tweens().cancel(*panel);
    app().tweens().moveLocal(*panel, position, SLIDE_SECONDS);
}

} // namespace velmora
