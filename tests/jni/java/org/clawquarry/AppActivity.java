package org.clawquarry;

// A stand-in for the host activity in the bridge tests. It offers some of the
// host methods the game looks up and lacks others on purpose (getAdStatus,
// voteApp, showMore, shareFacebook), and has getOpenGLVersion with the wrong
// signature, so the lookups by name and signature can fail the way a real
// host that lacks a method would. The read-back methods let the test see
// what arrived.
public final class AppActivity {
    private static boolean bannerVisible = false;
    private static int bannerCalls = 0;
    private static int fullScreenCalls = 0;
    private static int suggestions = 0;
    private static String lastTracked = "";
    private static String lastWebLink = "(none)";
    private static int webLinkCalls = 0;

    private AppActivity() {}

    public static void setVisibleAdmobBannerJNI(boolean visible) {
        bannerVisible = visible;
        bannerCalls++;
    }

    public static void showAdmobFullScreen() { fullScreenCalls++; }

    public static boolean isNetworkOnline() { return true; }

    public static void sendTracker(String name) { lastTracked = name; }

    public static void showWebview(String url) {
        lastWebLink = url;
        webLinkCalls++;
    }

    // The game asks for "()Z"; this one answers an int and must not be taken.
    public static int getOpenGLVersion() { return 3; }

    public static String getParams() {
        return "platform=android&lang=pt&name=\u00e9t\u00e9 \u26cf \ud83d\udc8e";
    }

    public static int getNumberOfSuggestion() { return suggestions; }

    public static void setNumberOfSuggestion(int n) { suggestions = n; }

    // --- read-back for the tests
    public static void reset() {
        bannerVisible = false;
        bannerCalls = 0;
        fullScreenCalls = 0;
        suggestions = 0;
        lastTracked = "";
        lastWebLink = "(none)";
        webLinkCalls = 0;
    }

    public static boolean bannerVisible() { return bannerVisible; }

    public static int bannerCalls() { return bannerCalls; }

    public static int fullScreenCalls() { return fullScreenCalls; }

    public static String lastTracked() { return lastTracked; }

    public static String lastWebLink() { return lastWebLink; }

    public static int webLinkCalls() { return webLinkCalls; }

    // Code points of the last tracked name, so the test can tell real UTF-8
    // from the JVM's modified form.
    public static int lastTrackedCodePoints() {
        return lastTracked.codePointCount(0, lastTracked.length());
    }
}
