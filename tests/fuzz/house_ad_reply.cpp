// The promotion server's launch-advertisement reply: any text a hostile or
// broken server may send.
#include <cstdlib>
#include <string_view>

#include "promo/PromoReply.h"
#include "tests/fuzz/FuzzTarget.h"

CQ_FUZZ_TARGET(house_ad_reply) {
    const auto ad = promo::readHouseAdReply(std::string_view(reinterpret_cast<const char*>(data), size));
    // What the title screen relies on: an advertisement has both addresses.
    if (ad && (ad->thumbnailUrl.size() > size || ad->appUrl.size() > size)) std::abort();
    return 0;
}
