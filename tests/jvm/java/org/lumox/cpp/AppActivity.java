package org.lumox.cpp;

/** The host activity's static methods as the native side calls them, and its native methods. */
public final class AppActivity {
    private AppActivity() {}

    public static void launchUrl(String url) {
        Recorder.record("launchUrl " + url);
    }

    public static void launchTwitter(String text, String image) {
        Recorder.record("launchTwitter " + text + " | " + image);
    }

    public static float getDeviceDensity() {
        Recorder.record("getDeviceDensity");
        if (Recorder.densityThrows) throw new IllegalStateException("no display");
        return Recorder.density;
    }

    public static void showLocalNotification(String text, int delay, int id) {
        Recorder.record("showLocalNotification " + text + " " + delay + " " + id);
    }

    public static void cancelLocalNotification(int id) {
        Recorder.record("cancelLocalNotification " + id);
    }

    public static void initAds() {
        Recorder.record("initAds");
    }

    public static native void nativeHomeKey();

    public static native void nativeSocialFinished();

    public static native void nativeAppFinished();
}
