/*
 * Sends host calls to the engine's host interface, always with the class path CQ_HOST_CLASS,
 * without which the build stops.
 */
#include "platform/HostCall.h"

#ifndef CQ_HOST_CLASS
#error "CQ_HOST_CLASS (the host activity's class path) must be set by the build"
#endif

namespace platform {

const char* hostClassPath() { return CQ_HOST_CLASS; }

std::optional<eng::HostValue> callHost(const char* name, const char* signature,
                                       const std::vector<eng::HostValue>& args) {
    return eng::HostInterface::get().callStatic(CQ_HOST_CLASS, name, signature, args);
}

}  // namespace platform
