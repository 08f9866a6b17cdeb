#include "WebSave.h"

#include <emscripten.h>

namespace ht::web {

bool WebSave::_dirty = false;

// The script side lives in save.js (HoneytaleSave); without it (a page of its own) nothing syncs.
// JavaScript: clang-format would take it for C++.
// clang-format off
EM_JS(void, ht_save_sync, (), {
    if (typeof HoneytaleSave !== 'undefined') HoneytaleSave.sync();
});
EM_JS(int, ht_save_busy, (),
      { return typeof HoneytaleSave !== 'undefined' && HoneytaleSave.busy() ? 1 : 0; });
EM_JS(int, ht_save_owned, (),
      { return typeof HoneytaleSave !== 'undefined' && HoneytaleSave.owner ? 1 : 0; });
// clang-format on

void WebSave::flush() {
    if (!_dirty) return;
    _dirty = false;
    ht_save_sync();
}

bool WebSave::isBusy() {
    return ht_save_busy() != 0;
}

bool WebSave::ownsSave() {
    return ht_save_owned() != 0;
}

} // namespace ht::web
