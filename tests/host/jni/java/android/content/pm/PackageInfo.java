package android.content.pm;

/** A stand-in for the Android class of this name. */
public class PackageInfo {
    public String packageName;
}
