package com.mirwood.framereel;

import android.content.Context;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The host's share class, for tests: it remembers every share it was asked for. */
public class ShareUtils {
    public static final List<String> shares = Collections.synchronizedList(new ArrayList<>());

    public ShareUtils() {}

    public static void initShareUtils() {
        shares.add("initShareUtils()");
    }

    public static void shareToIns(Context context, String path) {
        shares.add("shareToIns(" + (context != null) + "," + path + ")");
    }

    public static void shareMore(Context context, String path) {
        shares.add("shareMore(" + (context != null) + "," + path + ")");
    }
}
