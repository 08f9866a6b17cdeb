#include "GlDriverPreload.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define HONEYTALE_GL_PRELOAD 1
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <thread>
#else
#define HONEYTALE_GL_PRELOAD 0
#endif

namespace ht::window {

namespace {

bool isSet(const char* value) {
    return value && *value && std::strcmp(value, "0") != 0 && std::strcmp(value, "false") != 0;
}

bool isOneOf(const char* value, const char* a, const char* b) {
    return !value || !*value || std::strcmp(value, a) == 0 || (b && std::strcmp(value, b) == 0);
}

} // namespace

std::string GlDriverPreload::driverFile(const std::string& glxFolder, const char* (*getenv)(const char*)) {
    // Only where the window will draw with SDL's OpenGL renderer through Mesa.
    if (!isOneOf(getenv("SDL_VIDEODRIVER"), "x11", "wayland")) return "";
    if (!isOneOf(getenv("SDL_RENDER_DRIVER"), "opengl", nullptr)) return "";
    if (!isSet(getenv("DISPLAY")) && !isSet(getenv("WAYLAND_DISPLAY"))) return "";
    std::string name;
    if (const char* forced = getenv("MESA_LOADER_DRIVER_OVERRIDE");
        forced && *forced && !std::strchr(forced, '/'))
        name = forced;
    else if (isSet(getenv("LIBGL_ALWAYS_SOFTWARE")))
        name = "swrast";
    else
        return ""; // a GPU's driver is known only once the display is asked
    std::string folder;
    if (const char* paths = getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
        folder = paths;
        folder = folder.substr(0, folder.find(':'));
    } else {
        if (glxFolder.empty()) return "";
        folder = glxFolder + "/dri";
    }
    if (folder.empty()) return "";
    return folder + "/" + name + "_dri.so";
}

void GlDriverPreload::start() {
#if HONEYTALE_GL_PRELOAD
    static bool started = false;
    if (started) return;
    started = true;
    const auto env = [](const char* name) -> const char* { return std::getenv(name); };
    // Nothing to do without software GL asked for: do not even start the thread.
    if (driverFile("/", env).empty()) return;
    std::thread([env] {
        // What SDL opens (the handles stay open: the process keeps the libraries anyway).
        dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
        void* glx = dlopen("libGLX_mesa.so.0", RTLD_NOW | RTLD_LOCAL);
        std::string folder;
        link_map* map = nullptr;
        if (glx && dlinfo(glx, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) {
            folder = map->l_name;
            folder = folder.substr(0, folder.rfind('/'));
        }
        const std::string driver = driverFile(folder, env);
        // As Mesa's loader opens it; a missing file is simply not loaded ahead.
        if (!driver.empty() && access(driver.c_str(), R_OK) == 0)
            dlopen(driver.c_str(), RTLD_NOW | RTLD_GLOBAL);
    }).detach();
#endif
}

} // namespace ht::window
