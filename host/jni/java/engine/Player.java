package engine;

/**
 * The game module's side of the host bridge, loaded with the module.
 *
 * The host application sets {@link #currentActivity} to its activity before the game starts;
 * the game calls the host's methods on that object. The host sends its messages to the game
 * with {@link #sendMessage} from any thread; they run on the game's main thread at the next
 * frame. {@link #services} gives the game a way to open web addresses and to set the clipboard.
 */
public final class Player {
    /** What the platform offers the game besides the host activity's methods. */
    public interface Services {
        boolean openURL(String url);

        boolean setClipboardText(String text);
    }

    /** The host activity whose methods the game calls. */
    public static volatile Object currentActivity;

    public static volatile Services services;

    private Player() {}

    /** A message for the object named objectName in the game: its method methodName with one argument. */
    public static native void sendMessage(String objectName, String methodName, String argument);

    public static boolean openURL(String url) {
        Services s = services;
        return s != null && s.openURL(url);
    }

    public static boolean setClipboardText(String text) {
        Services s = services;
        return s != null && s.setClipboardText(text);
    }
}
