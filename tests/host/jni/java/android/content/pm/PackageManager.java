package android.content.pm;

/** A stand-in for the Android class of this name (the game only passes it around). */
public class PackageManager {}
