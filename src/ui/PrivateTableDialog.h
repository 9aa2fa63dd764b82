// The first question at a private table: create a new table or join one by its code. It
// has no texts and never dims by itself; Create hands over to the seat-count chooser,
// Join to the join-code dialog, and each leaves the dim layer on for the dialog that
// follows.
#pragma once

#include "ui/Dialog.h"
#include "ui/PrivateTableLink.h"

namespace velmora {

class PrivateTableDialog : public Dialog {
public:
    // The table, found on this object on first use.
    PrivateTableRef mPrivateTable;

    void onCreateRoom();
    void onJoinRoom();
    // Leaves the table for the title, as the back key does here.
    void onClose();

protected:
    bool dims() const override { return false; }
    void setTexts(std::string_view, std::string_view) override {}
};

} // namespace velmora
