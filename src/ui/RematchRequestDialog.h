// A friend asks for a rematch: the request's title and message exactly as the table gives
// them (not upper-cased), with Accept and Reject.
#pragma once

#include "ui/Dialog.h"
#include "ui/PrivateTableLink.h"

namespace velmora {

class RematchRequestDialog : public Dialog {
public:
    // The table, found on this object on first use.
    PrivateTableRef mPrivateTable;

    // The table answers and closes the dialog with the result screen.
    void onRematchAccepted();
    // The table answers (and leaves); the dialog closes.
    void onRematchRejected();

protected:
    void setTexts(std::string_view title, std::string_view message) override;
};

} // namespace velmora
