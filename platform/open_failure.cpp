// The reason behind the last failed opening, kept by the serial and TCP
// module, which does the openings.
#include "platform/open_failure.h"

#include "platform/io_link_loader.h"

namespace platform {

OpenFailure lastOpenFailure() {
    const auto* link = ioLink();
    if (link == nullptr) return {OpenFailureKind::Unavailable, {}, ioLinkUnavailableReason()};
    return link->lastOpenFailure();
}

} // namespace platform
