package org.lumox.cpp;

public final class IMobileLumoxNativeModule {
    private IMobileLumoxNativeModule() {}

    public static void initPara(float scaleX, float scaleY) {
        Recorder.record("imobile initPara " + scaleX + " " + scaleY);
    }

    public static void createBanner(String publisher, String media, String spot, float x, float y) {
        Recorder.record("imobile createBanner " + publisher + " " + media + " " + spot + " " + x + " " + y);
    }

    public static void bannerHidden(boolean hidden) {
        Recorder.record("imobile bannerHidden " + hidden);
    }
}
