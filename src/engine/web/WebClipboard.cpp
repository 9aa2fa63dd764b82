/*
 * Keeps the text for later reads, then offers it to the browser's share sheet or clipboard.
 */
#include "engine/web/WebClipboard.h"

#include <emscripten/emscripten.h>

namespace velmora::engine {

namespace {

EM_JS(void, shareText, (const char* text), {
    const shared = UTF8ToString(text);
    const copy = () => {
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(shared).catch(() => {});
        }
    };
    if (navigator.share) {
        // Closing the share sheet also rejects the promise, so that ends in a copy too.
        navigator.share({text: shared}).catch(copy);
    } else {
        copy();
    }
});

} // namespace

void WebClipboard::setText(const std::string& text) {
    mText = text;
    shareText(text.c_str());
}

} // namespace velmora::engine
