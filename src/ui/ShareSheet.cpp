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
    if (toast == nullptr) {
        return;
    }
    // Over the dialog and the dim layer, which the table raises to the top of the canvas
    // whenever it shows a dialog.
    toast->object().setAsLastSibling();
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
