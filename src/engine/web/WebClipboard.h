// The page's share sheet: the browser's own (the Web Share API) where it has one, else
// the text goes to the clipboard. The last text is kept, as the desktop's clipboard is read.
#pragma once

#include "engine/Clipboard.h"

namespace velmora::engine {

class WebClipboard : public Clipboard {
public:
    void setText(const std::string& text) override;
    std::string text() const override { return mText; }

private:
    std::string mText;
};

} // namespace velmora::engine
