// Tells the player, once in a run of the app each, of the two troubles of the saved
// progress, on a hint line of its own for a few seconds: the saved progress could not be
// read (the store moved the file aside and started afresh) and nothing is being saved (the
// data folder cannot be written: checked at scene start, and after every failed save). The
// store itself puts the reasons in the log.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/Toast.h"

namespace velmora {

class SaveProblemHint : public engine::Component {
public:
    static constexpr const char* TEXT =
        "Your progress cannot be saved: the data folder cannot be written";
    static constexpr const char* UNREADABLE_TEXT =
        "Your saved progress could not be read and was kept aside";
    static constexpr double SECONDS = 5.0;

    engine::Handle<Toast> mToast;

protected:
    void start() override;
    void update() override;

private:
    engine::Routine showForAWhile(const char* text);
    engine::RoutineHandle mShowing;
};

} // namespace velmora
