package org.lumox.cpp;

public final class ZucksPluginLumox {
    private ZucksPluginLumox() {}

    public static void initInter(String frame) {
        Recorder.record("zucks initInter " + frame);
    }

    public static void showInter() {
        Recorder.record("zucks showInter");
    }

    public static native void finishInter();
}
