// Pointer and key input played from a small text file at given times, so a program can be
// driven without a person (window tests under a virtual display, demonstrations). One step
// a line; blank lines and lines starting with '#' are skipped. Times are seconds of the
// app's unscaled clock, positions are reference units (1920 x 1080, origin at the centre,
// y up), paths name scene objects from the roots ("Canvas/quitDialog/yesButton"):
//
//   2.5 down X Y             press
//   2.6 move X Y             move (dragging when pressed)
//   2.7 up X Y               release
//   3.0 tap X Y              press and release at one place
//   4.0 drag X1 Y1 X2 Y2     press, moves over 0.3 s, release
//   5.0 tap-object PATH      tap the object's position at that moment (skipped, with a log
//                            line, when it is missing or inactive)
//   5.5 text 4821            typed text (one word, UTF-8) for the field with the focus
//   5.6 key backspace        an editing key: backspace or enter
//   6.0 back                 the back key (Escape)
//   9.0 quit                 the window's close button
#pragma once

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Vector.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::engine {

struct ScriptedInput {
    enum class Action { Down, Move, Up, TapObject, Text, EditingKey, Back, Quit };

    double mAt = 0.0;
    Action mAction = Action::Back;
    Vector2 mPosition;   // pointer actions
    std::string mObject; // TapObject; the typed text of Text
    Key mKey = Key::Backspace; // EditingKey
};

struct InputScriptParse {
    std::vector<ScriptedInput> mSteps; // in time order (a drag or tap becomes its parts)
    std::string mError;                // "line N: ..." when the text is not a script

    explicit operator bool() const { return mError.empty(); }
};

InputScriptParse parseInputScript(std::string_view text);

// Posts the steps to the app's input when their time comes (they are delivered during the
// next frame, like a backend's events).
class InputScriptPlayer : public Component {
public:
    void setSteps(std::vector<ScriptedInput> steps);
    bool finished() const { return mNext >= mSteps.size(); }

protected:
    void update() override;

private:
    void play(const ScriptedInput& step);

    std::vector<ScriptedInput> mSteps;
    std::size_t mNext = 0;
};

} // namespace velmora::engine
