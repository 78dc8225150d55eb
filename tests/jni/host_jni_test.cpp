/*
 * Runs the JNI host against a real JVM and a Java probe class, naming each static method by class,
 * name and signature. A call that works gives a filled result, even for a void method; one that
 * fails gives an empty result. The tests cover the argument and result kinds, the ways a call can
 * fail, text conversion and calls from a second thread. A failed call must also leave no Java
 * exception pending, which the base class checks again after each test.
 */
#include <thread>

#include "engine/host/HostInterface.h"
#include "tests/jni/JvmFixture.h"

using eng::HostValue;

namespace {

constexpr const char* kProbe = "org/clawquarry/test/HostProbe";

class JniHostTest : public jnitest::JvmTest {
protected:
    void SetUp() override {
        host_ = eng::createJniHost(jnitest::sharedJvm());
        // The probe's static state lives as long as the one shared VM, so without this reset the
        // ping count of one test would reach the next.
        ASSERT_TRUE(host_->callStatic(kProbe, "reset", "()V", {}));
    }
    std::shared_ptr<eng::HostInterface> host_;
};

TEST_F(JniHostTest, EveryCallForm) {
    EXPECT_TRUE(host_->callStatic(kProbe, "ping", "()V", {}));
    EXPECT_TRUE(host_->callStatic(kProbe, "ping", "()V", {}));
    EXPECT_TRUE(host_->callStatic(kProbe, "setFlag", "(Z)V", {HostValue::ofBool(true)}));
    EXPECT_TRUE(host_->callStatic(kProbe, "setNumber", "(I)V", {HostValue::ofInt(-42)}));
    EXPECT_TRUE(host_->callStatic(kProbe, "setText", "(Ljava/lang/String;)V", {HostValue::ofString("héllo")}));

    auto pings = host_->callStatic(kProbe, "getPings", "()I", {});
    ASSERT_TRUE(pings);
    EXPECT_EQ(pings->kind, HostValue::Kind::INT);
    EXPECT_EQ(pings->i, 2);
    auto flag = host_->callStatic(kProbe, "getFlag", "()Z", {});
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->kind, HostValue::Kind::BOOL);
    EXPECT_TRUE(flag->b);
    EXPECT_EQ(host_->callStatic(kProbe, "getNumber", "()I", {})->i, -42);
    auto text = host_->callStatic(kProbe, "getText", "()Ljava/lang/String;", {});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->kind, HostValue::Kind::STRING);
    EXPECT_EQ(text->s, "héllo");
    EXPECT_EQ(host_->callStatic(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                {HostValue::ofString("x")})->s, "echo:x");
    EXPECT_EQ(host_->callStatic(kProbe, "nothing", "()Ljava/lang/String;", {})->s, "");
    EXPECT_TRUE(host_->callStatic(kProbe, "isOnline", "()Z", {})->b);
}

TEST_F(JniHostTest, FailedLookupsFallBackWithNoPendingException) {
    struct Case {
        const char* what;
        const char* cls;
        const char* name;
        const char* signature;
        std::vector<HostValue> args;
    };
    const std::vector<Case> cases = {
        {"missing method", kProbe, "showBanner", "()V", {}},
        {"wrong signature", kProbe, "getPings", "()Z", {}},
        {"missing class", "org/clawquarry/Nowhere", "ping", "()V", {}},
        {"instance method", kProbe, "notStatic", "()I", {}},
        {"throws", kProbe, "fail", "()V", {}},
        {"throws with a result", kProbe, "failInt", "()I", {}},
        {"argument of the wrong kind", kProbe, "setNumber", "(I)V", {HostValue::ofString("7")}},
        {"too few arguments", kProbe, "setFlag", "(Z)V", {}},
        {"unsupported signature", kProbe, "setNumber", "(J)V", {HostValue::ofInt(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(host_->callStatic(c.cls, c.name, c.signature, c.args));
        // Checked after each case because most JNI functions must not be called with an exception
        // pending; a leftover would upset the next case and put the blame on the wrong one.
        EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    }
    EXPECT_TRUE(host_->hasStaticMethod(kProbe, "ping", "()V"));
    // The signature is part of the lookup: ping exists, but not with an int argument.
    EXPECT_FALSE(host_->hasStaticMethod(kProbe, "ping", "(I)V"));
    EXPECT_FALSE(host_->hasStaticMethod("org/clawquarry/Nowhere", "ping", "()V"));
    EXPECT_FALSE(jnitest::env()->ExceptionCheck());
    // The VM is still usable after all of that.
    EXPECT_EQ(host_->callStatic(kProbe, "getPings", "()I", {})->i, 0);
}

TEST_F(JniHostTest, TextCrossesAsUtf8IncludingCharactersOutsideTheBmp) {
    // The third row holds a four-byte character, which Java keeps as two surrogates and JNI's own
    // modified UTF-8 would spell in six bytes. In the last row a three-byte character is cut after
    // two bytes, and each leftover byte becomes one U+FFFD.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "plain"},
        {"", ""},
        {"\xc3\xa9t\xc3\xa9 \xe2\x9b\x8f \xf0\x9f\x92\x8e", "\xc3\xa9t\xc3\xa9 \xe2\x9b\x8f \xf0\x9f\x92\x8e"},
        {"bad \xff byte", "bad \xef\xbf\xbd byte"},  // invalid input becomes U+FFFD, not a crash
        {"cut \xe2\x9b", "cut \xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& [in, out] : cases) {
        // Each text crosses twice, into Java as the argument and back as the result, so an error
        // in either direction shows.
        auto r = host_->callStatic(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;", {HostValue::ofString(in)});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->s, "echo:" + out);
    }
}

TEST_F(JniHostTest, CallsFromAnotherThreadAttachIt) {
    std::optional<HostValue> result;
    // A new std::thread is unknown to the VM and has no JNIEnv, so the host has to attach it
    // before the call. The result is read only after the join, so the two threads do not touch it
    // at once.
    std::thread t([&] { result = host_->callStatic(kProbe, "echo", "(Ljava/lang/String;)Ljava/lang/String;",
                                                   {HostValue::ofString("thread")}); });
    t.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->s, "echo:thread");
}

}  // namespace
