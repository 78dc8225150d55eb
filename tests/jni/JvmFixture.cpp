/*
 * Starts the test process's Java VM on demand and gives the calling thread its JNI environment.
 */
#include "tests/jni/JvmFixture.h"

#include <string>

namespace jnitest {

JavaVM* sharedJvm() {
    // The initialiser runs once, even with several threads calling. A failed creation is kept as
    // null and not tried again.
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + CQ_JNI_JAR;
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>(classPath.c_str());
        options[1].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        // An option the VM does not know makes creation fail instead of being skipped.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK) return (JavaVM*)nullptr;
        return created;
    }();
    return vm;
}

JNIEnv* env() {
    JNIEnv* e = nullptr;
    JavaVM* vm = sharedJvm();
    if (!vm) return nullptr;
    // A JNIEnv is valid only on its own thread, so a thread new to the VM is attached first.
    if (vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8) == JNI_EDETACHED)
        vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr);
    return e;
}

}  // namespace jnitest
