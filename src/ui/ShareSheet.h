// The desktop's stand-in for a phone's share sheet: the text to share goes to the
// clipboard and a toast says so for a moment. The subject and the chooser title, which a
// share sheet would show, only go to the log.
#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/Toast.h"

#include <string>

namespace velmora {

struct ShareRequest {
    std::string mSubject;
    std::string mChooserTitle;
    std::string mText;
};

class ShareSheet : public engine::Component {
public:
    static constexpr double TOAST_SECONDS = 2.5;
    static constexpr const char* COPIED = "Invitation copied to the clipboard";

    // Scene reference: the toast, hidden until something is shared.
    engine::Handle<Toast> mToast;

    void share(const ShareRequest& request);

private:
    void hideToast();
};

} // namespace velmora
