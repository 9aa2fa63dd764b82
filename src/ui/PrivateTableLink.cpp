/*
 * Resolves a widget's table link through the widget's own reference; a failed search stores
 * nothing, so the next call searches again.
 */
#include "ui/PrivateTableLink.h"

#include "engine/App.h"

namespace velmora {

PrivateTableLink* privateTableOf(PrivateTableRef& link, engine::Component& widget) {
    PrivateTableLink* table = link.getOrFind(widget.object());
    if (table == nullptr) {
        widget.app().log().warn("{}: no private table to forward to", widget.object().name());
    }
    return table;
}

} // namespace velmora
