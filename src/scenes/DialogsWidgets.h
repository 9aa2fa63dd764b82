// The small pieces the scenes' dialogs, panels and result screen are made of: pictures,
// text lines, buttons, hint banners and dialog panels, as scene objects with their
// display components.
#pragma once

#include "engine/Color.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/TextLabel.h"
#include "engine/Vector.h"
#include "engine/Button.h"
#include "ui/Dialog.h"

#include <functional>
#include <string>

namespace velmora::scenes {

// The size of every dialog's buttons.
inline constexpr engine::Vector2 DIALOG_BUTTON_SIZE{260.0f, 96.0f};

// A button action that calls a component's handler, with the given arguments, while the
// component exists.
template <typename T, typename... Parameters, typename... Arguments>
std::function<void()> callOn(T& component, void (T::*handler)(Parameters...), Arguments... arguments) {
    engine::Handle<T> handle(component);
    return [handle, handler, arguments...] {
        if (T* target = handle.get()) {
            (target->*handler)(arguments...);
        }
    };
}

// A picture of the given size at a local position.
engine::SceneObject& makePicture(engine::SceneObject& parent, std::string name, std::string sprite,
                                 engine::Vector2 size, engine::Vector3 position = {});

// A picture that only decorates: taps go to what lies beneath.
engine::SceneObject& makeBackdrop(engine::SceneObject& parent, std::string name, std::string sprite,
                                  engine::Vector2 size, engine::Vector3 position = {});

// A hidden hint banner with its Toast: a see-through strip with a text line "text".
engine::SceneObject& makeBanner(engine::SceneObject& parent, std::string name, engine::Vector3 position);

// The hint line that says, once in a run, that nothing can be saved or that the saved
// progress could not be read, at `position` (each scene has its own free spot); its
// component lives on `canvas`, which is always active.
engine::SceneObject& makeSaveProblemHint(engine::SceneObject& canvas, engine::Vector3 position);

// The panel that asks to turn the device while the screen stands upright, over the whole
// canvas; its component lives on `canvas`, which is always active.
engine::SceneObject& makeTurnDeviceHint(engine::SceneObject& canvas);

// A dialog's panel, active and parked where its dialog hides it, set as the dialog's panel.
engine::SceneObject& makeDialogPanel(engine::SceneObject& canvas, std::string name, engine::Vector2 size,
                                     Dialog& dialog);

// A line of text centred at a local position.
engine::TextLabel& makeText(engine::SceneObject& parent, std::string name, std::string text,
                            engine::Vector3 position, float fontSize,
                            engine::Color color = {255, 255, 255, 255});

// Room kept between a panel's texts and its sides.
inline constexpr float PANEL_TEXT_MARGIN = 60.0f;

// A text of a panel (a dialog's title, message or question), centred at a local
// position, that breaks into lines at spaces to stay PANEL_TEXT_MARGIN inside the
// panel's sides; its object is as wide as that room and as tall as its lines.
engine::TextLabel& makePanelText(engine::SceneObject& panel, std::string name, std::string text,
                                 engine::Vector3 position, float fontSize);

// The two dialogs both scenes build, in one shape. The info dialog: a title and a message
// (at local heights titleY and messageY) and OK. The quit question: the question, Yes, No.
engine::SceneObject& makeInfoDialogPanel(engine::SceneObject& canvas, Dialog& dialog, std::string title,
                                         std::string message, float titleY, float messageY,
                                         std::function<void()> onOk);
engine::SceneObject& makeQuitDialogPanel(engine::SceneObject& canvas, Dialog& dialog, std::string question,
                                         std::function<void()> onYes, std::function<void()> onNo);

// A button picture with a caption child "label".
engine::Button& makeButton(engine::SceneObject& parent, std::string name, std::string caption,
                   engine::Vector2 size, engine::Vector3 position, std::function<void()> onClick);

} // namespace velmora::scenes
