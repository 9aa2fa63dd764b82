// Clipboard text: the desktop's stand-in for a phone's share sheet. The headless app keeps
// the text in memory; the window backend puts it on the system clipboard.
#pragma once

#include <string>

namespace velmora::engine {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const std::string& text) = 0;
    virtual std::string text() const = 0;
};

class MemoryClipboard : public Clipboard {
public:
    void setText(const std::string& text) override { mText = text; }
    std::string text() const override { return mText; }

private:
    std::string mText;
};

} // namespace velmora::engine
