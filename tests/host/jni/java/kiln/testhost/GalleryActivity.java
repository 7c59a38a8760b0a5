package kiln.testhost;

import android.content.ClipboardManager;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import engine.Player;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;

/**
 * A host activity for tests, in Java: it answers every host method the game calls, keeps the
 * coin balance, the finished models and the other host state in memory, and opens models the
 * way a phone's gallery does, by host messages sent from its own threads. Every call it gets
 * is written to a log the test reads.
 *
 * The test drives it through its static methods: {@link #install} makes a fresh activity the
 * current one; {@link #failOn} makes a method throw; {@link #answerNullStrings} makes the
 * String methods answer null.
 */
public final class GalleryActivity extends Context implements Player.Services {
    private static volatile GalleryActivity current;

    private final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private final Set<String> failing = Collections.synchronizedSet(new HashSet<>());
    private volatile boolean nullStrings;
    private final PackageManager packageManager = new PackageManager();
    private final ClipboardManager clipboard = new ClipboardManager();

    // The host's state.
    private volatile int coins = 120;
    private final Set<String> completed = Collections.synchronizedSet(new TreeSet<>());
    private volatile String completedFolder = "";
    private volatile String tutorialPath = "";
    private volatile boolean resetState, progressState, muted;
    private volatile boolean permission = true;
    private volatile boolean islandGuide = true;
    private volatile String remoteConfig = "";

    // ---- driven by the test ----

    public static void install() {
        GalleryActivity a = new GalleryActivity();
        current = a;
        Player.currentActivity = a;
        Player.services = a;
        com.mirwood.framereel.ShareUtils.shares.clear();
        com.sordane.analytics.Analytics.calls.clear();
    }

    /** Forgets the calls recorded so far (the activity's, the share and analytics classes'). */
    public static void clearRecords() {
        current.calls.clear();
        com.mirwood.framereel.ShareUtils.shares.clear();
        com.sordane.analytics.Analytics.calls.clear();
    }

    /** Every call so far, one a line: "BackHome(true,cat,0,true,7)". */
    public static String log() {
        synchronized (current.calls) {
            return String.join("\n", current.calls);
        }
    }

    public static String shares() {
        synchronized (com.mirwood.framereel.ShareUtils.shares) {
            return String.join("\n", com.mirwood.framereel.ShareUtils.shares);
        }
    }

    public static String analytics() {
        synchronized (com.sordane.analytics.Analytics.calls) {
            return String.join("\n", com.sordane.analytics.Analytics.calls);
        }
    }

    public static String clipboardText() {
        CharSequence t = current.clipboard.getText();
        return t == null ? null : t.toString();
    }

    public static int coins() {
        return current.coins;
    }

    public static void setState(int coins, String completedFolder, String tutorialPath, boolean permission) {
        current.coins = coins;
        current.completedFolder = completedFolder;
        current.tutorialPath = tutorialPath;
        current.permission = permission;
    }

    public static void installPackage(String name) {
        current.packageManager.installed.add(name);
    }

    public static void failOn(String method) {
        current.failing.add(method);
    }

    public static void answerNullStrings(boolean on) {
        current.nullStrings = on;
    }

    /** The code points of a text in hex ("718a 732b 1f43c"): what Java holds, independent of any conversion back. */
    public static String codePoints(String text) {
        StringBuilder b = new StringBuilder();
        text.codePoints().forEach(cp -> b.append(b.length() == 0 ? "" : " ").append(Integer.toHexString(cp)));
        return b.toString();
    }

    /**
     * The gallery opens a model as a phone's home page does, from its own thread: the model
     * record, no tutorial, the painting scene. Returns the sending thread's name once sent.
     */
    public static String openModel(String path, String name, int forSale) throws InterruptedException {
        String record = "7," + name + "," + forSale + ",0,Ann,,3,animals," + path;
        return sendFromNewThread(new String[][] {
            {"KilnNativeMethod", "SetSelectedVoxelInfo", record},
            {"KilnNativeMethod", "DisableTutorial", ""},
            {"KilnNativeMethod", "EntryMainScene", ""},
        });
    }

    /** Sends the messages (object, method, argument each) from a new thread; returns its name once done. */
    public static String sendFromNewThread(String[][] messages) throws InterruptedException {
        final String[] name = new String[1];
        Thread t = new Thread(() -> {
            name[0] = Thread.currentThread().getName();
            for (String[] m : messages) Player.sendMessage(m[0], m[1], m[2]);
        }, "gallery-" + System.nanoTime());
        t.start();
        t.join();
        return name[0];
    }

    private static volatile Thread chatter;

    /** A thread that sends SetVibrationEnabled "1" and "0" by turns, `count` times (the last "0"), while the game runs. */
    public static void startVibrationChatter(int count) {
        chatter = new Thread(() -> {
            for (int i = count - 1; i >= 0; --i) {
                Player.sendMessage("KilnNativeMethod", "SetVibrationEnabled", i % 2 == 0 ? "0" : "1");
                try {
                    Thread.sleep(1);
                } catch (InterruptedException e) {
                    return;
                }
            }
        }, "settings-chatter");
        chatter.start();
    }

    public static boolean chatterRunning() {
        return chatter != null && chatter.isAlive();
    }

    public static void joinChatter() throws InterruptedException {
        if (chatter != null) chatter.join();
    }

    // ---- the host's answers ----

    private void called(String method, Object... args) {
        StringBuilder b = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) b.append(i == 0 ? "" : ",").append(args[i]);
        calls.add(b.append(')').toString());
        if (failing.contains(method)) throw new IllegalStateException("the host failed in " + method);
    }

    private String text(String value) {
        return nullStrings ? null : value;
    }

    public void MainSceneLoaded() {
        called("MainSceneLoaded");
    }

    public void BackHome(boolean isPainted, String voxelName, int forSale, boolean isAllPainted, int maxComboNum) {
        called("BackHome", isPainted, voxelName, forSale, isAllPainted, maxComboNum);
        if (isAllPainted) completed.add(voxelName);
    }

    public void ShareToIsland(boolean isPainted, String voxelName, int forSale, boolean isAllPainted, int maxComboNum) {
        called("ShareToIsland", isPainted, voxelName, forSale, isAllPainted, maxComboNum);
        if (isAllPainted) completed.add(voxelName);
    }

    public void IslandToHome() {
        called("IslandToHome");
    }

    public void IslandToHome3D() {
        called("IslandToHome3D");
    }

    public void StartHomePage() {
        called("StartHomePage");
    }

    public void spinSceneOnLoaded() {
        called("spinSceneOnLoaded");
    }

    public void backHomeFromSpin(int spin) {
        called("backHomeFromSpin", spin);
    }

    public void RenderCompleted() {
        called("RenderCompleted");
    }

    public void paintVibrator(int milliseconds) {
        called("paintVibrator", milliseconds);
    }

    public boolean IsMuteOn() {
        called("IsMuteOn");
        return muted;
    }

    public void showToast(String text) {
        called("showToast", text, codePoints(text));
    }

    public void refreshFolder(String path) {
        called("refreshFolder", path);
    }

    public void refreshVideoFolder(String path) {
        called("refreshVideoFolder", path);
    }

    public boolean checkPermission() {
        called("checkPermission");
        return permission;
    }

    public int getCoinCount() {
        called("getCoinCount");
        return coins;
    }

    public void setCoinCount(int coins) {
        called("setCoinCount", coins);
        this.coins = coins;
    }

    public boolean getTemplateResetState() {
        called("getTemplateResetState");
        return resetState;
    }

    public boolean getTemplateProgressState() {
        called("getTemplateProgressState");
        return progressState;
    }

    public String getAllCompletedTemplateNames() {
        called("getAllCompletedTemplateNames");
        synchronized (completed) {
            return text(String.join(",", completed));
        }
    }

    public String getAllCompletedVoxelFolderPath() {
        called("getAllCompletedVoxelFolderPath");
        return text(completedFolder);
    }

    public boolean getIsShowIslandNewGuide() {
        called("getIsShowIslandNewGuide");
        return islandGuide;
    }

    public void setIsShowIslandNewGuide(boolean state) {
        called("setIsShowIslandNewGuide", state);
        islandGuide = state;
    }

    public String GetTutorialPath() {
        called("GetTutorialPath");
        return text(tutorialPath);
    }

    public void setRemoteConfig(String json) {
        called("setRemoteConfig", json, codePoints(json));
        remoteConfig = json;
    }

    public void onKilnBtnClick(String buttonId) {
        called("onKilnBtnClick", buttonId);
    }

    // ---- the activity as a context ----

    @Override
    public Context getApplicationContext() {
        called("getApplicationContext");
        return this;
    }

    @Override
    public PackageManager getPackageManager() {
        called("getPackageManager");
        return packageManager;
    }

    @Override
    public Object getSystemService(String name) {
        called("getSystemService", name);
        return "clipboard".equals(name) ? clipboard : null;
    }

    @Override
    public void startActivity(Intent intent) {
        called("startActivity", intent);
    }

    // ---- the platform services ----

    @Override
    public boolean openURL(String url) {
        called("openURL", url);
        return true;
    }

    @Override
    public boolean setClipboardText(String text) {
        called("setClipboardText", text);
        return true;
    }
}
