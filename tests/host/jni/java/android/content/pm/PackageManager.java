package android.content.pm;

import java.util.Collections;
import java.util.HashSet;
import java.util.Set;

/** A stand-in for the Android class of this name: it knows the packages a test installs. */
public class PackageManager {
    /** Thrown, as on Android, for a package that is not installed. */
    public static class NameNotFoundException extends Exception {
        private static final long serialVersionUID = 1L;

        public NameNotFoundException(String name) {
            super(name);
        }
    }

    public final Set<String> installed = Collections.synchronizedSet(new HashSet<>());

    public PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException {
        if (!installed.contains(packageName)) throw new NameNotFoundException(packageName);
        PackageInfo info = new PackageInfo();
        info.packageName = packageName;
        return info;
    }
}
