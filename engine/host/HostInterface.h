#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace eng {

// An argument or result of a host method. Signatures use the platform's type
// notation: "()V", "(Z)V", "(I)V", "(Ljava/lang/String;)V", "()Z", "()I",
// "()Ljava/lang/String;", ...
struct HostValue {
    enum class Kind { VOID, BOOL, INT, STRING } kind = Kind::VOID;
    bool b = false;
    int i = 0;
    std::string s;
    static HostValue none() { return {}; }
    static HostValue ofBool(bool v) { HostValue h; h.kind = Kind::BOOL; h.b = v; return h; }
    static HostValue ofInt(int v) { HostValue h; h.kind = Kind::INT; h.i = v; return h; }
    static HostValue ofString(std::string v) { HostValue h; h.kind = Kind::STRING; h.s = std::move(v); return h; }
};

// Static methods of the host activity, looked up by class path, name and type
// signature. call() returns nothing when the method does not exist (the caller
// falls back); no host exception is left pending.
class HostInterface {
public:
    virtual ~HostInterface() = default;
    virtual bool hasStaticMethod(const std::string& classPath, const std::string& name,
                                 const std::string& signature) = 0;
    virtual std::optional<HostValue> callStatic(const std::string& classPath,
                                                const std::string& name,
                                                const std::string& signature,
                                                const std::vector<HostValue>& args) = 0;

    // The process's host; a DesktopHost with no methods until one is set.
    static HostInterface& get();
    static void set(std::shared_ptr<HostInterface> host);
};

// A table of native functions keyed by name and signature (the desktop host).
class DesktopHost : public HostInterface {
public:
    using Function = std::function<HostValue(const std::vector<HostValue>& args)>;
    void define(const std::string& name, const std::string& signature, Function function);
    bool hasStaticMethod(const std::string& classPath, const std::string& name,
                         const std::string& signature) override;
    std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature,
                                        const std::vector<HostValue>& args) override;

private:
    std::map<std::pair<std::string, std::string>, Function> functions_;
};

// Records every call; answers from a table of canned results (tests). A void
// method without an answer counts as present (returns none()); any other
// method without an answer is missing. markMissing makes a method absent.
class RecordingHost : public HostInterface {
public:
    struct Call {
        std::string classPath, name, signature;
        std::vector<HostValue> args;
    };
    void answer(const std::string& name, const std::string& signature, HostValue result);
    void markMissing(const std::string& name, const std::string& signature);
    bool hasStaticMethod(const std::string& classPath, const std::string& name,
                         const std::string& signature) override;
    std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature,
                                        const std::vector<HostValue>& args) override;
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsOf(const std::string& name) const;
    void clear() { calls_.clear(); }

private:
    std::map<std::pair<std::string, std::string>, HostValue> answers_;
    std::set<std::pair<std::string, std::string>> missing_;
    std::vector<Call> calls_;
};

// JNI implementation over a JavaVM* (passed as void* to keep jni.h out of the
// headers). Attaches the calling thread when needed.
std::shared_ptr<HostInterface> createJniHost(void* javaVM);

}  // namespace eng
