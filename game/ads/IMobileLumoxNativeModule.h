#pragma once
// Bridge to the Java side's i-mobile native banner (class "org/lumox/cpp/IMobileLumoxNativeModule").
// Missing Java methods make the calls no-ops.

class IMobileLumoxNativeModule {
  public:
    /// The Java class.
    static constexpr const char* kClass = "org/lumox/cpp/IMobileLumoxNativeModule";

    /// Hands the engine view's scale factors (x, y) to the Java side.
    static void initPara();
    /// Creates the native banner: publisher id, media id, spot id, x, y (design points). Sends
    /// the current scale factors first.
    static void createBanner(const char* publisherId, const char* mediaId, const char* spotId, float x,
                             float y);
    /// Hides (true) or shows (false) the native banner.
    static void bannerHidden(bool hidden);
};
