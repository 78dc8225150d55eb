// The host bridge over JNI: static methods of host classes.
#include <jni.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostInterface.h"

namespace eng {
namespace {

// One parameter of a method signature: 'Z', 'I', 'S' (a String), or 0 when
// the signature uses a type we do not pass.
std::vector<char> parameterKinds(const std::string& signature, char* returnKind) {
    std::vector<char> kinds;
    *returnKind = 0;
    if (signature.empty() || signature[0] != '(') return {'?'};
    size_t i = 1;
    while (i < signature.size() && signature[i] != ')') {
        char c = signature[i];
        if (c == 'Z' || c == 'I') {
            kinds.push_back(c);
            ++i;
        } else if (signature.compare(i, 18, "Ljava/lang/String;") == 0) {
            kinds.push_back('S');
            i += 18;
        } else {
            return {'?'};
        }
    }
    if (i >= signature.size()) return {'?'};
    std::string ret = signature.substr(i + 1);
    if (ret == "V" || ret == "Z" || ret == "I") *returnKind = ret[0];
    else if (ret == "Ljava/lang/String;") *returnKind = 'S';
    else return {'?'};
    return kinds;
}

// Detaches a thread we attached when that thread ends, as the VM requires.
struct ThreadDetacher {
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadDetacher tDetacher;

class JniHost : public HostInterface {
public:
    explicit JniHost(JavaVM* vm) : vm_(vm) {}

    bool hasStaticMethod(const std::string& classPath, const std::string& name,
                         const std::string& signature) override {
        JNIEnv* env = attach();
        if (!env) return false;
        jclass cls = nullptr;
        jmethodID method = lookup(env, classPath, name, signature, &cls);
        if (cls) env->DeleteLocalRef(cls);
        return method != nullptr;
    }

    std::optional<HostValue> callStatic(const std::string& classPath, const std::string& name,
                                        const std::string& signature,
                                        const std::vector<HostValue>& args) override {
        char returnKind = 0;
        std::vector<char> kinds = parameterKinds(signature, &returnKind);
        if (!kinds.empty() && kinds[0] == '?') {
            log("Host: unsupported signature %s for %s", signature.c_str(), name.c_str());
            return std::nullopt;
        }
        if (kinds.size() != args.size()) {
            log("Host: %s%s takes %zu arguments, %zu given", name.c_str(), signature.c_str(), kinds.size(),
                args.size());
            return std::nullopt;
        }
        JNIEnv* env = attach();
        if (!env) return std::nullopt;
        jclass cls = nullptr;
        jmethodID method = lookup(env, classPath, name, signature, &cls);
        if (!method) {
            if (cls) env->DeleteLocalRef(cls);
            return std::nullopt;
        }
        std::vector<jvalue> values(kinds.size());
        std::vector<jstring> strings;
        bool argsOk = true;
        for (size_t k = 0; k < kinds.size(); ++k) {
            const HostValue& a = args[k];
            switch (kinds[k]) {
                case 'Z':
                    argsOk &= a.kind == HostValue::Kind::BOOL;
                    values[k].z = a.b ? JNI_TRUE : JNI_FALSE;
                    break;
                case 'I':
                    argsOk &= a.kind == HostValue::Kind::INT;
                    values[k].i = a.i;
                    break;
                case 'S': {
                    argsOk &= a.kind == HostValue::Kind::STRING;
                    jstring s = env->NewStringUTF(a.s.c_str());
                    if (!s) {
                        env->ExceptionClear();
                        argsOk = false;
                    }
                    strings.push_back(s);
                    values[k].l = s;
                    break;
                }
            }
        }
        std::optional<HostValue> result;
        if (!argsOk) {
            log("Host: arguments of %s do not match %s", name.c_str(), signature.c_str());
        } else {
            result = invoke(env, cls, method, returnKind, values.data());
            if (env->ExceptionCheck()) {
                env->ExceptionClear();
                log("Host: %s%s threw an exception", name.c_str(), signature.c_str());
                result.reset();
            }
        }
        for (jstring s : strings)
            if (s) env->DeleteLocalRef(s);
        env->DeleteLocalRef(cls);
        return result;
    }

private:
    JNIEnv* attach() {
        if (!vm_) return nullptr;
        JNIEnv* env = nullptr;
        jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
        if (rc == JNI_EDETACHED) {
            if (vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
                log("Host: cannot attach this thread to the VM");
                return nullptr;
            }
            tDetacher.vm = vm_;
        } else if (rc != JNI_OK) {
            log("Host: no environment for this thread");
            return nullptr;
        }
        return env;
    }

    // Clears the exception a failed lookup raises, so the caller's fallback
    // runs with a clean VM.
    jmethodID lookup(JNIEnv* env, const std::string& classPath, const std::string& name,
                     const std::string& signature, jclass* cls) {
        *cls = env->FindClass(classPath.c_str());
        if (!*cls || env->ExceptionCheck()) {
            env->ExceptionClear();
            if (*cls) env->DeleteLocalRef(*cls);
            *cls = nullptr;
            log("Host: class %s not found", classPath.c_str());
            return nullptr;
        }
        jmethodID method = env->GetStaticMethodID(*cls, name.c_str(), signature.c_str());
        if (!method || env->ExceptionCheck()) {
            env->ExceptionClear();
            log("Host: method %s%s not found in %s", name.c_str(), signature.c_str(), classPath.c_str());
            return nullptr;
        }
        return method;
    }

    static std::optional<HostValue> invoke(JNIEnv* env, jclass cls, jmethodID method, char returnKind,
                                           const jvalue* args) {
        switch (returnKind) {
            case 'V':
                env->CallStaticVoidMethodA(cls, method, args);
                return HostValue::none();
            case 'Z':
                return HostValue::ofBool(env->CallStaticBooleanMethodA(cls, method, args) == JNI_TRUE);
            case 'I':
                return HostValue::ofInt(env->CallStaticIntMethodA(cls, method, args));
            case 'S': {
                auto s = static_cast<jstring>(env->CallStaticObjectMethodA(cls, method, args));
                if (env->ExceptionCheck()) return std::nullopt;
                if (!s) return HostValue::ofString("");
                const char* chars = env->GetStringUTFChars(s, nullptr);
                std::string text = chars ? chars : "";
                if (chars) env->ReleaseStringUTFChars(s, chars);
                env->DeleteLocalRef(s);
                return HostValue::ofString(text);
            }
        }
        return std::nullopt;
    }

    JavaVM* vm_;
};

}  // namespace

std::shared_ptr<HostInterface> createJniHost(void* javaVM) {
    return std::make_shared<JniHost>(static_cast<JavaVM*>(javaVM));
}

}  // namespace eng
