package android.content;

import android.net.Uri;

/** A stand-in for the Android class of this name: the action, the data and the package. */
public class Intent {
    public static final String ACTION_VIEW = "android.intent.action.VIEW";

    private final String action;
    private final Uri data;
    private String packageName;

    public Intent(String action, Uri data) {
        this.action = action;
        this.data = data;
    }

    public Intent setPackage(String packageName) {
        this.packageName = packageName;
        return this;
    }

    @Override
    public String toString() {
        return action + "," + data + "," + packageName;
    }
}
