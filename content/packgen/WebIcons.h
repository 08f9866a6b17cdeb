#pragma once
// The browser build's icons: the home-screen icons of the web app manifest and the page's favicon.

#include <string>

namespace packgen {

/// Writes into `dir`: icon-192.png and icon-512.png (the app icon on a transparent square),
/// icon-maskable-512.png (the same bee on a full-bleed tile, inside the central 80% that every
/// launcher's mask keeps) and favicon.ico (32 and 16 pixels). False when a file cannot be written.
bool writeWebIcons(const std::string& dir);

} // namespace packgen
