// Tells the player, once in a run of the app, that nothing is being saved: when the data
// folder cannot be written (checked at scene start, and after every failed save) a hint
// line of its own shows for a few seconds. The store itself puts the reason in the log.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/Toast.h"

namespace velmora {

class SaveProblemHint : public engine::Component {
public:
    static constexpr const char* TEXT =
        "Your progress cannot be saved: the data folder cannot be written";
    static constexpr double SECONDS = 5.0;

    engine::Handle<Toast> mToast;

protected:
    void start() override;
    void update() override;

private:
    engine::Routine showForAWhile();
};

} // namespace velmora
