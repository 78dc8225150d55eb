// The host bridge over JNI: static methods of host classes.
#include <jni.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/HostInterface.h"

namespace eng {
namespace {

// One parameter of a method signature: 'Z', 'I', 'S' (a String), or 0 when
// the signature uses a type we do not pass.
std::vector<char> parameterKinds(const std::string& signature, char* returnKind) {
    // "(ZLjava/lang/String;)I" gives the kinds Z and S with return kind I. A malformed or
    // unsupported signature gives the single kind '?', since an empty list already means a valid
    // method without parameters.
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
            // The length of "Ljava/lang/String;", so the scan resumes at the next parameter.
            i += 18;
        } else {
            return {'?'};
        }
    }
    // The closing parenthesis is missing, so there is no return type to read.
    if (i >= signature.size()) return {'?'};
    std::string ret = signature.substr(i + 1);
    if (ret == "V" || ret == "Z" || ret == "I") *returnKind = ret[0];
    else if (ret == "Ljava/lang/String;") *returnKind = 'S';
    else return {'?'};
    return kinds;
}

// Detaches a thread we attached when that thread ends, as the VM requires.
struct ThreadDetacher {
    // Set only by attach(), after it has attached the thread itself; a thread that was already
    // attached keeps this null and is not detached here.
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadDetacher tDetacher;

// The VM speaks modified UTF-8 in NewStringUTF / GetStringUTFChars, which
// mangles characters outside the BMP (emoji). We cross as UTF-16 instead.
std::u16string utf8ToUtf16(const std::string& in) {
    // A malformed byte becomes U+FFFD instead of failing the whole string. For example, F0 9F 98
    // 80 decodes to U+1F600; less 0x10000 that is 0xF600, which splits into the surrogates D83D
    // and DE00.
    std::u16string out;
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6) {
            len = 2;
            cp = c & 0x1f;
        } else if ((c >> 4) == 0xe) {
            len = 3;
            cp = c & 0x0f;
        } else if ((c >> 3) == 0x1e) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A stray continuation byte or a lead byte from 0xF8 up; zero makes the check below
            // fail.
            len = 0;
        }
        bool ok = len > 0 && i + len <= in.size();
        for (size_t k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(in[i + k]);
            if ((cc >> 6) != 0x2) ok = false;
            else cp = (cp << 6) | (cc & 0x3f);
        }
        // Steps over one byte only, so a good character after a broken sequence survives: C3 41
        // gives U+FFFD and then "A".
        if (!ok) {
            cp = 0xFFFD;
            len = 1;
        }
        // Here the sequence was well formed but its value is not a character, so one U+FFFD
        // replaces all of its bytes.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3ff)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(const jchar* in, jsize n) {
    std::string out;
    for (jsize i = 0; i < n; ++i) {
        uint32_t cp = in[i];
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The test on i + 1 keeps a high surrogate at the very end from reading past the
        // buffer.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A surrogate without its partner has no valid UTF-8 form.
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3f)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3f)));
            out.push_back(char(0x80 | (cp & 0x3f)));
        }
    }
    return out;
}

// Resolves class and method anew on each call and deletes the local references it creates. It
// stores the VM but no JNIEnv, because an environment belongs to a single thread; attach() fetches
// the one for the calling thread.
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
        // Signature and argument count are checked before the VM is involved, because JNI does not
        // check the jvalue array against the method.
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
        // Local references to release after the call. On a natively attached thread no return to
        // Java frees them, so they would pile up until it detaches.
        std::vector<jstring> strings;
        bool argsOk = true;
        for (size_t k = 0; k < kinds.size(); ++k) {
            const HostValue& a = args[k];
            switch (kinds[k]) {
                case 'Z':
                    // A wrong kind only clears argsOk; the loop runs on and the method is then not
                    // invoked.
                    argsOk &= a.kind == HostValue::Kind::BOOL;
                    values[k].z = a.b ? JNI_TRUE : JNI_FALSE;
                    break;
                case 'I':
                    argsOk &= a.kind == HostValue::Kind::INT;
                    values[k].i = a.i;
                    break;
                case 'S': {
                    argsOk &= a.kind == HostValue::Kind::STRING;
                    std::u16string wide = utf8ToUtf16(a.s);
                    jstring s = env->NewString(reinterpret_cast<const jchar*>(wide.data()), jsize(wide.size()));
                    // NewString returns null with an exception pending, which must be cleared
                    // before further JNI calls. The null still goes into the list and is skipped
                    // at release.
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
            // After an exception the returned value means nothing, so it is dropped and the caller
            // gets nullopt, as for a missing method.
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
            // The thread stays attached until it ends, so later calls on it succeed at GetEnv and
            // skip this branch.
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
        // The class reference stays set on this path, and the caller deletes it.
        if (!method || env->ExceptionCheck()) {
            env->ExceptionClear();
            log("Host: method %s%s not found in %s", name.c_str(), signature.c_str(), classPath.c_str());
            return nullptr;
        }
        return method;
    }

    static std::optional<HostValue> invoke(JNIEnv* env, jclass cls, jmethodID method, char returnKind,
                                           const jvalue* args) {
        // JNI has a separate call function for each return type, so the kind from parameterKinds
        // picks it.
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
                // The string functions must not run with an exception pending; callStatic clears
                // and logs it.
                if (env->ExceptionCheck()) return std::nullopt;
                // A null Java string comes back as an empty string, which the caller can tell from
                // the nullopt of a failed call.
                if (!s) return HostValue::ofString("");
                jsize n = env->GetStringLength(s);
                const jchar* chars = env->GetStringChars(s, nullptr);
                // If GetStringChars fails, the exception it leaves makes callStatic discard this
                // empty text.
                std::string text = chars ? utf16ToUtf8(chars, n) : "";
                if (chars) env->ReleaseStringChars(s, chars);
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
    // The pointer must really be a JavaVM*, as the cast cannot check it. With null, attach()
    // returns null, so hasStaticMethod() is false and callStatic() gives nullopt.
    return std::make_shared<JniHost>(static_cast<JavaVM*>(javaVM));
}

}  // namespace eng
