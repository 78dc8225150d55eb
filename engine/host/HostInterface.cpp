/*
 * Keeps the process-wide host and implements two hosts that need no VM. HostInterface::get() hands
 * out the current one and makes an empty DesktopHost if none is set. DesktopHost runs the function
 * registered for a call, while RecordingHost logs the call and replies from its tables. Both look
 * methods up by name and signature alone and ignore the class path.
 */
#include "engine/host/HostInterface.h"

#include <mutex>

namespace eng {

namespace {
std::mutex gHostMutex;
std::shared_ptr<HostInterface> gHost;

// Looks at the last two characters, so "(I)V" is void and "()Z" is not; the size test keeps the
// subtraction from wrapping around.
bool returnsVoid(const std::string& signature) {
    return signature.size() >= 2 && signature.compare(signature.size() - 2, 2, ")V") == 0;
}
}  // namespace

HostInterface& HostInterface::get() {
    std::lock_guard<std::mutex> lock(gHostMutex);
    if (!gHost) gHost = std::make_shared<DesktopHost>();
    return *gHost;
}

void HostInterface::set(std::shared_ptr<HostInterface> host) {
    std::lock_guard<std::mutex> lock(gHostMutex);
    // Setting null is allowed: the next get() then makes a fresh DesktopHost.
    gHost = std::move(host);
}

void DesktopHost::define(const std::string& name, const std::string& signature, Function function) {
    functions_[{name, signature}] = std::move(function);
}

bool DesktopHost::hasStaticMethod(const std::string&, const std::string& name, const std::string& signature) {
    return functions_.count({name, signature}) != 0;
}

std::optional<HostValue> DesktopHost::callStatic(const std::string&, const std::string& name,
                                                 const std::string& signature,
                                                 const std::vector<HostValue>& args) {
    auto it = functions_.find({name, signature});
    // Calling an empty std::function would throw, so it gives nullopt just like an unknown name.
    if (it == functions_.end() || !it->second) return std::nullopt;
    return it->second(args);
}

void RecordingHost::answer(const std::string& name, const std::string& signature, HostValue result) {
    // A method is in answers_ or in missing_, never in both; the later of answer() and
    // markMissing() wins.
    missing_.erase({name, signature});
    answers_[{name, signature}] = std::move(result);
}

void RecordingHost::markMissing(const std::string& name, const std::string& signature) {
    answers_.erase({name, signature});
    missing_.insert({name, signature});
}

bool RecordingHost::hasStaticMethod(const std::string&, const std::string& name, const std::string& signature) {
    if (missing_.count({name, signature})) return false;
    return answers_.count({name, signature}) || returnsVoid(signature);
}

std::optional<HostValue> RecordingHost::callStatic(const std::string& classPath, const std::string& name,
                                                   const std::string& signature,
                                                   const std::vector<HostValue>& args) {
    // Logged before the lookup, so calls to missing methods are recorded too.
    calls_.push_back({classPath, name, signature, args});
    if (missing_.count({name, signature})) return std::nullopt;
    auto it = answers_.find({name, signature});
    if (it != answers_.end()) return it->second;
    if (returnsVoid(signature)) return HostValue::none();
    return std::nullopt;
}

std::vector<RecordingHost::Call> RecordingHost::callsOf(const std::string& name) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

}  // namespace eng
