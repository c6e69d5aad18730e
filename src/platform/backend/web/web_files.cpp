// The page's file picker, downloads and the text field over the canvas.
#include "platform/backend/web/web_files.h"

#include <emscripten.h>

#include "platform/system/page_files.h"

namespace {

// The chosen file is copied into the in-memory file system under a name of our own (only its
// extension is kept, and only when it is plain): nothing of the player's file name becomes a
// path.
EM_JS(void, js_choose_file, (const char* accept), {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = UTF8ToString(accept);
    input.hidden = true;
    input.addEventListener("change", function () {
        const file = input.files && input.files[0];
        input.remove();
        if (!file) return;
        file.arrayBuffer().then(function (buffer) {
            const dot = file.name.lastIndexOf(".");
            let ext = dot >= 0 ? file.name.slice(dot).toLowerCase() : "";
            if (!/^[.][a-z0-9]{1,12}$/.test(ext)) ext = "";
            try { FS.mkdir("/tmp/picked"); } catch (e) {}
            Module.lookaboutPicks = (Module.lookaboutPicks || 0) + 1;
            const path = "/tmp/picked/file" + Module.lookaboutPicks + ext;
            FS.writeFile(path, new Uint8Array(buffer));
            Module.ccall("lookabout_file_picked", null, ["string"], [path]);
        });
    });
    document.body.appendChild(input);
    input.click();
});

EM_JS(void, js_save_file, (const char* path, const char* name), {
    const bytes = FS.readFile(UTF8ToString(path));
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], {type: "application/zip"}));
    link.download = UTF8ToString(name);
    link.hidden = true;
    document.body.appendChild(link);
    link.click();
    setTimeout(function () { URL.revokeObjectURL(link.href); link.remove(); }, 10000);
});

// A real text field, so that a phone shows its keyboard and its own ways of typing (accents,
// other scripts, dictation). Its keys stay with it and never reach the game as well.
EM_JS(void, js_text_field, (int shown, float x, float y, float w, float h, const char* value), {
    let field = Module.lookaboutField;
    if (!shown) {
        if (field && !field.hidden) { field.hidden = true; field.blur(); }
        return;
    }
    if (!field) {
        field = document.createElement("input");
        field.type = "text";
        field.id = "lookabout-name";
        field.autocomplete = "off";
        field.enterKeyHint = "next";
        field.maxLength = 64;
        field.hidden = true;
        const s = field.style;
        s.position = "fixed"; s.zIndex = "5"; s.boxSizing = "border-box"; s.margin = "0";
        s.border = "2px solid #3a7bd5"; s.borderRadius = "6px"; s.padding = "0 8px";
        s.background = "#fff"; s.color = "#1a1410";
        field.addEventListener("input", function () {
            Module.ccall("lookabout_text_changed", null, ["string"], [field.value]);
        });
        ["keydown", "keyup", "keypress"].forEach(function (type) {
            field.addEventListener(type, function (e) {
                e.stopPropagation();
                if (type === "keydown" && e.key === "Enter") {
                    e.preventDefault();
                    Module.ccall("lookabout_text_next", null, [], []);
                }
            });
        });
        ["pointerdown", "mousedown", "touchstart"].forEach(function (type) {
            field.addEventListener(type, function (e) { e.stopPropagation(); });
        });
        document.body.appendChild(field);
        Module.lookaboutField = field;
    }
    const c = Module.canvas.getBoundingClientRect();
    const sx = c.width / Module.canvas.width, sy = c.height / Module.canvas.height;
    field.style.left = (c.left + x * sx) + "px";
    field.style.top = (c.top + y * sy) + "px";
    field.style.width = Math.max(40, w * sx) + "px";
    field.style.height = Math.max(24, h * sy) + "px";
    // At least 16 px: a smaller field makes a phone zoom the page.
    field.style.fontSize = Math.max(16, h * sy * 0.5) + "px";
    const v = UTF8ToString(value);
    if (field.value !== v) field.value = v;
    if (field.hidden) {
        field.hidden = false;
        field.focus();
    }
});

}  // namespace

namespace lb::web {

void installPageFiles(void (*filesChanged)()) {
    PageFiles& files = PageFiles::get();
    files.choose = [](const std::string& accept) { js_choose_file(accept.c_str()); };
    files.save = [](const std::string& path, const std::string& name) {
        js_save_file(path.c_str(), name.c_str());
    };
    files.textField = [](bool shown, Rect r, const std::string& value) {
        js_text_field(shown ? 1 : 0, r.x, r.y, r.w, r.h, value.c_str());
    };
    files.filesChanged = filesChanged;
}

}  // namespace lb::web
