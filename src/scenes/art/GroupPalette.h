// The colours of the group bars under the hand in show mode, one per kind of group. The
// bars are drawn white and take these colours from their images; each is bright enough to
// stand out on the green felt and far enough from the others to tell apart at a glance:
// bright green for a pure sequence, sky blue for a sequence with a joker, amber for a
// set, violet for a group of jokers, red for cards that make no group.
#pragma once

#include "engine/Color.h"

namespace velmora::scenes::art {

struct GroupPalette {
    engine::Color mPureSequence{96, 224, 96, 255};
    engine::Color mImpureSequence{64, 164, 255, 255};
    engine::Color mSet{255, 184, 28, 255};
    engine::Color mJokerMeld{190, 110, 255, 255};
    engine::Color mNoMeld{240, 64, 64, 255};
};

} // namespace velmora::scenes::art
