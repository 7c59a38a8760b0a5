package com.sordane.analytics;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The host's analytics class, for tests: it remembers every call. */
public final class Analytics {
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    public static volatile boolean market;
    public static volatile boolean huawei;

    private Analytics() {}

    public static void setThinkTrackEvent(String eventName, String propertiesJson) {
        calls.add("setThinkTrackEvent(" + eventName + "," + propertiesJson + ")");
    }

    public static void setThinkUser(String propertiesJson) {
        calls.add("setThinkUser(" + propertiesJson + ")");
    }

    public static void setThinkUserAdd(String propertiesJson) {
        calls.add("setThinkUserAdd(" + propertiesJson + ")");
    }

    public static void logAdjustEvent(String eventToken) {
        calls.add("logAdjustEvent(" + eventToken + ")");
    }

    public static boolean checkPlatformMarket() {
        calls.add("checkPlatformMarket()");
        return market;
    }

    public static void jumpPlatformMarket() {
        calls.add("jumpPlatformMarket()");
    }

    public static boolean IsHUAWEIChannel() {
        calls.add("IsHUAWEIChannel()");
        return huawei;
    }
}
