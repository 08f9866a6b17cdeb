package org.lumox.cpp;

public final class NendLumoxNativeModule {
    private NendLumoxNativeModule() {}

    public static void initPara(float scaleX, float scaleY) {
        Recorder.record("nend initPara " + scaleX + " " + scaleY);
    }

    public static void createBanner(String spot, String key, int style, int x, int y, float scale) {
        Recorder.record("nend createBanner " + spot + " " + key + " " + style + " " + x + " " + y + " " + scale);
    }

    public static void bannerHidden(String spot, boolean hidden) {
        Recorder.record("nend bannerHidden " + spot + " " + hidden);
    }
}
