package org.clawquarry.test;

// Static methods of every call form the bridge supports, with state the
// native tests read back.
public final class HostProbe {
    private static int pings;
    private static boolean lastFlag;
    private static int lastNumber;
    private static String lastText = "";

    private HostProbe() {}

    public static void reset() { pings = 0; lastFlag = false; lastNumber = 0; lastText = ""; }
    public static void ping() { pings++; }
    public static void setFlag(boolean b) { lastFlag = b; }
    public static void setNumber(int n) { lastNumber = n; }
    public static void setText(String s) { lastText = s; }
    public static boolean isOnline() { return true; }
    public static boolean getFlag() { return lastFlag; }
    public static int getPings() { return pings; }
    public static int getNumber() { return lastNumber; }
    public static String getText() { return lastText; }
    public static String echo(String s) { return "echo:" + s; }
    public static String nothing() { return null; }
    public static void fail() { throw new IllegalStateException("host failure"); }
    public static int failInt() { throw new IllegalStateException("host failure"); }
    public int notStatic() { return 1; }
}
