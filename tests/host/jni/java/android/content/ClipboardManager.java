package android.content;

/** A stand-in for the Android class of this name: it keeps the last text it was given. */
public class ClipboardManager {
    private volatile CharSequence text;

    public void setText(CharSequence text) {
        this.text = text;
    }

    public CharSequence getText() {
        return text;
    }
}
