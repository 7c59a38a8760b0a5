package android.content;

/**
 * A stand-in for the Android class of this name, with only the methods the game module calls,
 * so that a Java host on the desktop has the signatures a phone's host has.
 */
public abstract class Context {
    public abstract Context getApplicationContext();

    public abstract android.content.pm.PackageManager getPackageManager();

    public abstract Object getSystemService(String name);

    public abstract void startActivity(Intent intent);
}
