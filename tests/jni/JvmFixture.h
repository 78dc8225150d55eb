#pragma once
#include <jni.h>

#include <gtest/gtest.h>

namespace jnitest {

// The process's one JVM, created on first use with the test jar on its class
// path and never destroyed (a JVM cannot be created twice in one process).
JavaVM* sharedJvm();
JNIEnv* env();

// Base for tests that talk to Java.
class JvmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_NE(sharedJvm(), nullptr); }
    void TearDown() override {
        // A test must never leave an exception pending behind it.
        EXPECT_FALSE(env()->ExceptionCheck());
        env()->ExceptionClear();
    }
};

}  // namespace jnitest
