// Reading an input script and playing it frame by frame.
#include "engine/InputScript.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace velmora::engine {

namespace {

constexpr double DRAG_SECONDS = 0.3;
constexpr int DRAG_MOVES = 6;

using Action = ScriptedInput::Action;

// Stops at the first missing or non-finite number. Earlier entries may already be written by then,
// so callers must not use the array after a false result.
bool readNumbers(std::istringstream& words, float* values, int count) {
    for (int index = 0; index < count; ++index) {
        if (!(words >> values[index]) || !std::isfinite(values[index])) {
            return false;
        }
    }
    return true;
}

// Parses one step into `steps`; an error message when the line is not a step.
std::string parseLine(const std::string& line, std::vector<ScriptedInput>& steps) {
    std::istringstream words(line);
    double at = 0.0;
    std::string action;
    // Non-finite times are refused because a NaN would break the ordering that the later sort
    // relies on.
    if (!(words >> at) || !std::isfinite(at) || at < 0.0) {
        return "a step starts with its time in seconds (0 or more)";
    }
    if (!(words >> action)) {
        return "the time is not followed by an action";
    }
    float numbers[4] = {};
    const auto pointer = [&](Action kind, double time, Vector2 position) {
        steps.push_back(ScriptedInput{time, kind, position, {}});
    };
    if (action == "down" || action == "move" || action == "up" || action == "tap") {
        if (!readNumbers(words, numbers, 2)) {
            return action + " needs a position: X Y";
        }
        const Vector2 position{numbers[0], numbers[1]};
        // Both halves carry the same time; the stable sort in parseInputScript keeps the press
        // ahead of the release.
        if (action == "tap") {
            pointer(Action::Down, at, position);
            pointer(Action::Up, at, position);
        } else {
            pointer(action == "down" ? Action::Down : action == "move" ? Action::Move : Action::Up,
                    at, position);
        }
    } else if (action == "drag") {
        if (!readNumbers(words, numbers, 4)) {
            return "drag needs two positions: X1 Y1 X2 Y2";
        }
        const Vector2 from{numbers[0], numbers[1]};
        const Vector2 to{numbers[2], numbers[3]};
        pointer(Action::Down, at, from);
        for (int move = 1; move <= DRAG_MOVES; ++move) {
            // The part runs from 1/6 to 1. A drag at 4.0 s from (0, 0) to (60, 0) moves to x = 10
            // at 4.05 s and reaches x = 60 at 4.3 s, so the pointer is already at its end when the
            // release follows at that same time.
            const float part = static_cast<float>(move) / DRAG_MOVES;
            pointer(Action::Move, at + DRAG_SECONDS * part, from + (to - from) * part);
        }
        pointer(Action::Up, at + DRAG_SECONDS, to);
    } else if (action == "tap-object") {
        std::string path;
        // Reading stops at white space, so a path containing a space leaves a second word behind
        // and is rejected by the check for extra words.
        if (!(words >> path)) {
            return "tap-object needs the path of a scene object";
        }
        steps.push_back(ScriptedInput{at, Action::TapObject, {}, path});
    } else if (action == "text") {
        std::string typed;
        if (!(words >> typed)) {
            return "text needs the text to type";
        }
        steps.push_back(ScriptedInput{at, Action::Text, {}, typed});
    } else if (action == "key") {
        std::string name;
        // A missing word leaves the name empty, which the comparison below rejects like any other
        // wrong name.
        words >> name;
        if (name != "backspace" && name != "enter") {
            return "key needs backspace or enter";
        }
        ScriptedInput step{at, Action::EditingKey, {}, {}};
        step.mKey = name == "enter" ? Key::Enter : Key::Backspace;
        steps.push_back(step);
    } else if (action == "back" || action == "quit") {
        steps.push_back(ScriptedInput{at, action == "back" ? Action::Back : Action::Quit, {}, {}});
    } else {
        return "unknown action \"" + action + "\"";
    }
    // By now the step has already been added, so an error here relies on the caller to clear the
    // list.
    std::string extra;
    if (words >> extra) {
        return "unexpected \"" + extra + "\" after the step";
    }
    return {};
}

} // namespace

InputScriptParse parseInputScript(std::string_view text) {
    InputScriptParse result;
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank lines and notes are counted too, so the number in an error matches the line in the
        // text.
        ++number;
        // Including the carriage return lets an empty line with Windows line endings count as
        // blank.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        // An empty message means success. On the first error the steps gathered so far are
        // dropped, so a script is accepted whole or not at all.
        if (std::string problem = parseLine(line, result.mSteps); !problem.empty()) {
            result.mSteps.clear();
            result.mError = "line " + std::to_string(number) + ": " + problem;
            return result;
        }
    }
    // Lines need not be written in time order, and a drag spreads over 0.3 s, so a step at 4.1 s
    // lands between the moves of a drag begun at 4.0 s. The sort must be stable because steps with
    // equal times, such as the two halves of a tap, depend on their written order.
    std::stable_sort(result.mSteps.begin(), result.mSteps.end(),
                     [](const ScriptedInput& a, const ScriptedInput& b) { return a.mAt < b.mAt; });
    return result;
}

// Starts again from the first step but does not reset the clock: steps whose times have already
// passed are all posted at the next update.
void InputScriptPlayer::setSteps(std::vector<ScriptedInput> steps) {
    mSteps = std::move(steps);
    mNext = 0;
}

void InputScriptPlayer::update() {
    const double now = app().clock().unscaledTime();
    // One update may post several steps, so a long frame delays steps but does not skip them. This
    // relies on the steps being sorted, since the loop stops at the first one still in the future.
    while (mNext < mSteps.size() && mSteps[mNext].mAt <= now) {
        play(mSteps[mNext]);
        ++mNext;
    }
}

void InputScriptPlayer::play(const ScriptedInput& step) {
    Input& input = app().input();
    switch (step.mAction) {
    case Action::Down:
        input.post(InputEvent{InputEventKind::PointerDown, step.mPosition});
        break;
    case Action::Move:
        input.post(InputEvent{InputEventKind::PointerMove, step.mPosition});
        break;
    case Action::Up:
        input.post(InputEvent{InputEventKind::PointerUp, step.mPosition});
        break;
    case Action::TapObject: {
        SceneObject* target = app().scene().find(step.mObject);
        // A missing target only loses this step; the script carries on with the next one.
        if (target == nullptr || !target->activeInHierarchy()) {
            app().log().warn("input script: no active object {} to tap at {} s", step.mObject,
                             step.mAt);
            break;
        }
        const Vector3 at = target->position();
        // The tap goes through the ordinary hit test at the object's position, so another object
        // lying on top there receives it instead.
        input.post(InputEvent{InputEventKind::PointerDown, {at.x, at.y}});
        input.post(InputEvent{InputEventKind::PointerUp, {at.x, at.y}});
        break;
    }
    case Action::Text: {
        // The position stays at its default because delivery ignores it for text; the typed word
        // travels in mObject.
        InputEvent typed{InputEventKind::TextInput, {}};
        typed.mText = step.mObject;
        input.post(std::move(typed));
        break;
    }
    case Action::EditingKey: {
        InputEvent key{InputEventKind::KeyDown, {}};
        key.mKey = step.mKey;
        input.post(std::move(key));
        break;
    }
    case Action::Back:
        input.post(InputEvent{InputEventKind::BackKey, {}});
        break;
    case Action::Quit:
        input.post(InputEvent{InputEventKind::Quit, {}});
        break;
    }
}

} // namespace velmora::engine
