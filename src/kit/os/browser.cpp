// browser.cpp -- the browser build's calls into its page (web/index.html, web/pre.js).
#include "kit/os/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// One copy at a time: a write that comes while one runs is copied when it ends. The page counts
// finished copies in gameStatus.saves. Under node (headless runs) files are real: nothing to do.
EM_JS(void, SyncPlayerFolder, (), {
    if (typeof window == 'undefined') {
        return;
    }
    var copy = function() {
        Module.playerFolderSyncing = true;
        FS.syncfs(
            false, function(error) {
                if (error) {
                    console.error('zorbathex: the best score could not be stored (' + error + ')');
                } else if (window.gameStatus) {
                    window.gameStatus.saves++;
                }
                if (Module.playerFolderDirty) {
                    Module.playerFolderDirty = false;
                    copy();
                } else {
                    Module.playerFolderSyncing = false;
                }
            });
    };
    if (Module.playerFolderSyncing) {
        Module.playerFolderDirty = true;
    } else {
        copy();
    }
});

EM_JS(void, SetPageFrame, (double frame), {
    if (typeof window != 'undefined' && window.gameStatus) {
        window.gameStatus.frame = frame;
    }
});
#endif

namespace kit {

void KeepPlayerFiles() {
#ifdef __EMSCRIPTEN__
    SyncPlayerFolder();
#endif
}

void ShowFrameToPage([[maybe_unused]] std::uint64_t frame) {
#ifdef __EMSCRIPTEN__
    SetPageFrame(double(frame));
#endif
}

} // namespace kit
