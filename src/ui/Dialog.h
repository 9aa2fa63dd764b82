// The family behaviour of the small modal dialogs: a panel that slides down into view
// and back up out of it, optional title and message lines, and the dim layer behind it.
// Members of the family differ only in the hooks below (where they park, whether they
// dim, how they write their texts) and in their own button handlers.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/TextLabel.h"
#include "engine/Vector.h"
#include "ui/TableLink.h"

#include <string>
#include <string_view>

namespace velmora {

class Dialog : public engine::Component {
public:
    static constexpr double SLIDE_SECONDS = 0.3;

    // Scene references, set by the scene.
    engine::ObjectHandle mDialog;
    engine::Handle<engine::TextLabel> mTitle;
    engine::Handle<engine::TextLabel> mMessage;

    bool isShowing = false;
    // The table controller, found on this object at start; absent in the title scene.
    TableRef mGameComp;

    void show();
    void show(std::string_view title, std::string_view message);
    void hide();
    void close() { hide(); }

    engine::Vector3 shownPosition() const { return {0.0f, 0.0f, 0.0f}; }
    virtual engine::Vector3 hiddenPosition() const { return {0.0f, 1000.0f, 0.0f}; }
    // Where hiding parks the panel: the hidden position, raised when the canvas is taller
    // than the layout (a 4:3 screen shows more of what lies above it) until the panel
    // clears the canvas's top edge.
    engine::Vector3 parkedPosition() const;

protected:
    void start() override;
    // A parked panel follows the canvas's top edge when the screen changes shape.
    void update() override;

    // Whether showing shows the table's dim layer and hiding hides it. Dialogs that never
    // dim leave the dim layer to their controller both ways.
    virtual bool dims() const { return true; }
    // What a member does beyond the family when it is shown or hidden (before the slide).
    virtual void onShow() {}
    virtual void onHide() {}
    // The family writes the title upper-cased and the message unchanged.
    virtual void setTexts(std::string_view title, std::string_view message);

    void setText(const engine::Handle<engine::TextLabel>& label, std::string text);
    void setDimmed(bool dimmed);
    // The table controller, looked up on first use when the dialog is used before it started.
    TableLink* table();

private:
    void slideTo(engine::Vector3 position);
};

// ASCII letters upper-cased; other bytes (UTF-8 included) unchanged.
std::string toUpperText(std::string_view text);

} // namespace velmora
