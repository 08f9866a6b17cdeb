package org.lumox.cpp;

/** Keeps the native listener's handle and hands it back with an answer. */
public final class JavaNativeListener {
    public final long handle;

    public JavaNativeListener(long handle) {
        this.handle = handle;
        Recorder.record("JavaNativeListener " + handle);
    }

    /** What a pressed dialog button does. */
    public void answer(int answer) {
        onNativeResult(handle, answer);
    }

    public native void onNativeResult(long handle, int answer);
}
