/*
 * Reads and writes the host's suggestion counter through callHost; a reply that is not an INT
 * counts as 0.
 */
#include "platform/PlatformUtilsWrapper.h"

#include "platform/HostCall.h"

using eng::HostValue;

int PlatformUtilsWrapper::getNumberOfSuggest() {
    const auto result = platform::callHost("getNumberOfSuggestion", "()I");
    if (!result || result->kind != HostValue::Kind::INT) return 0;
    return result->i;
}

void PlatformUtilsWrapper::setNumberOfSuggest(int n) {
    platform::callHost("setNumberOfSuggestion", "(I)V", {HostValue::ofInt(n)});
}
