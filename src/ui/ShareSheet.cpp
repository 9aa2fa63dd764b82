/*
 * Copies the text to the clipboard, then shows a toast that a named, delayed call hides again.
 */
#include "ui/ShareSheet.h"

#include "engine/App.h"
#include "engine/SceneObject.h"

namespace velmora {

namespace {
constexpr const char* HIDE_TOAST = "hideShareToast";
}

void ShareSheet::share(const ShareRequest& request) {
    app().clipboard().setText(request.mText);
    app().log().info("shared \"{}\" ({}) by the clipboard", request.mSubject,
                     request.mChooserTitle);
    Toast* toast = mToast.get();
    // The text is already copied by now, so a missing toast costs only the notice.
    if (toast == nullptr) {
        return;
    }
    toast->object().setActive(true);
    toast->setText(COPIED);
    // A second share keeps the toast up for the whole time again.
    cancelInvoke(HIDE_TOAST);
    invoke(
        HIDE_TOAST, [this] { hideToast(); }, TOAST_SECONDS);
}

void ShareSheet::hideToast() {
    if (Toast* toast = mToast.get()) {
        toast->object().setActive(false);
    }
}

} // namespace velmora
