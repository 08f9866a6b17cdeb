// Which GL driver the window loads ahead while it starts: Mesa's software one when software GL is
// asked for (or the one Mesa is told to load), from where Mesa looks for it; none when the driver
// is not known before the display is asked, or SDL will not draw with OpenGL.

#include "GlDriverPreload.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::map<std::string, std::string> g_env;

const char* fakeEnv(const char* name) {
    const auto it = g_env.find(name);
    return it == g_env.end() ? nullptr : it->second.c_str();
}

TEST(GlDriverPreloadTest, LoadsAheadOnlyTheDriverMesaWillLoad) {
    const std::string glx = "/usr/lib/x86_64-linux-gnu";
    struct Case {
        std::map<std::string, std::string> env;
        std::string expected;
    } cases[] = {
        {{{"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, glx + "/dri/swrast_dri.so"},
        {{{"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "true"}, {"SDL_VIDEODRIVER", "x11"}},
         glx + "/dri/swrast_dri.so"},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}}, glx + "/dri/swrast_dri.so"},
        {{{"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"LIBGL_DRIVERS_PATH", "/opt/mesa/dri:/other"}},
         "/opt/mesa/dri/swrast_dri.so"},
        {{{"DISPLAY", ":1"}, {"MESA_LOADER_DRIVER_OVERRIDE", "zink"}}, glx + "/dri/zink_dri.so"},
        {{{"DISPLAY", ":1"}, {"SDL_RENDER_DRIVER", "opengl"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}},
         glx + "/dri/swrast_dri.so"},
        // A GPU's driver is known only from the display.
        {{{"DISPLAY", ":1"}}, ""},
        {{{"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "0"}}, ""},
        // No display, or no OpenGL drawing: nothing to load.
        {{{"LIBGL_ALWAYS_SOFTWARE", "1"}}, ""},
        {{{"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"SDL_VIDEODRIVER", "dummy"}}, ""},
        {{{"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"SDL_RENDER_DRIVER", "software"}}, ""},
        {{{"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}, {"SDL_RENDER_DRIVER", "opengles2"}}, ""},
        // A driver name that is a path is not Mesa's to load.
        {{{"DISPLAY", ":1"}, {"MESA_LOADER_DRIVER_OVERRIDE", "../x"}}, ""},
    };
    for (const Case& c : cases) {
        g_env = c.env;
        std::string described;
        for (const auto& [k, v] : c.env)
            described += k + "=" + v + " ";
        EXPECT_EQ(ht::window::GlDriverPreload::driverFile(glx, fakeEnv), c.expected) << described;
    }
    g_env = {{"DISPLAY", ":1"}, {"LIBGL_ALWAYS_SOFTWARE", "1"}};
    EXPECT_EQ(ht::window::GlDriverPreload::driverFile("", fakeEnv), "") << "Mesa's GLX library not found";
}

} // namespace
