package org.lumox.cpp;

public final class AdfModuleManager {
    private AdfModuleManager() {}

    public static void showMovie(String appId) {
        Recorder.record("adf showMovie " + appId);
    }

    public static native void resultStartMovie(String appId);

    public static native void resultEndMovie(String appId, int result);
}
