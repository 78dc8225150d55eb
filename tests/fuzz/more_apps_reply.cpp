// The promotion server's more-apps reply, and every step a cell takes from
// one of its elements.
#include <cstdlib>
#include <string_view>

#include "promo/PromoReply.h"
#include "tests/fuzz/FuzzTarget.h"

CQ_FUZZ_TARGET(more_apps_reply) {
    const promo::MoreAppsReply reply =
        promo::readMoreAppsReply(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!reply.isArray && !reply.elements.empty()) std::abort();
    for (const std::string& element : reply.elements) {
        const auto entry = promo::readAppEntry(element);
        if (!entry) continue;
        const int stars = promo::starCount(entry->star, 5);
        if (stars < 0 || stars > 5) std::abort();
        const std::string title = promo::shortened(entry->title, 24);
        if (title.size() > 24 + 3) std::abort();
    }
    return 0;
}
