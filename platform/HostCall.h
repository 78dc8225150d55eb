#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/host/HostInterface.h"

namespace platform {

// One static method of the host activity, looked up afresh on every call.
// Nothing when the host lacks it; the caller then takes its fall-back.
std::optional<eng::HostValue> callHost(const char* name, const char* signature,
                                       const std::vector<eng::HostValue>& args = {});

// The host activity's class path (a build setting).
const char* hostClassPath();

}  // namespace platform
