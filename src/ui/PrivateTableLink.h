// What the private-table dialogs, the share-code dialog, the rematch dialog and the result
// screen's rematch control ask of the table. The table controller implements it when it
// plays online; the widgets find it on their own object (like TableLink) and log a line
// and do nothing when no component there implements it.
#pragma once

#include "ui/LinkRef.h"

#include <string>

namespace velmora {

class PrivateTableLink {
public:
    virtual ~PrivateTableLink() = default;

    // mCreateRoom: the player creates a private table (true) or joins one by code (false).
    virtual void setCreateRoom(bool create) = 0;
    // Dim, then the seat-count chooser of a new private table.
    virtual void onChooseCreate() = 0;
    // Dim, then the join-code dialog.
    virtual void onJoinRoom() = 0;
    // The seat count chosen for a new private table.
    virtual void onPlayersChosen(int players) = 0;
    // Joins the private table of that code.
    virtual void joinRoom(const std::string& roomCode) = 0;
    // Back from the seat-count chooser or the join-code dialog to the first question.
    virtual void backToPrivateTableChoice() = 0;
    // The creator waits for the friends: the progress panel, with the table's code and a
    // way to share it again.
    virtual void waitForFriends() = 0;
    // Hands the invitation with the table's code to the share sheet.
    virtual void shareRoomCode() = 0;

    // Hides the seats' panels while a table is being filled.
    virtual void hidePlayers() = 0;
    // The progress panel with a message, and its quit button when asked.
    virtual void showProgress(const std::string& message, bool showQuit) = 0;

    // The result screen's rematch control, and the answers to a friend's request.
    virtual void sendRematchRequest() = 0;
    virtual void onRematchAccepted() = 0;
    virtual void onRematchRejected() = 0;
};

using PrivateTableRef = LinkRef<PrivateTableLink>;

// The link of the widget's object (looked up on first use); null, with a log line, when no
// component there implements it.
PrivateTableLink* privateTableOf(PrivateTableRef& link, engine::Component& widget);

} // namespace velmora
