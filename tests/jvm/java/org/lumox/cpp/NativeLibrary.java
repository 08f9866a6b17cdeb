package org.lumox.cpp;

/** Links this test's native methods to the program that started the JVM (a built-in library). */
public final class NativeLibrary {
    private NativeLibrary() {}

    public static void load() {
        System.loadLibrary("honeytale");
    }
}
