#include "platform/backends/web/local_storage.h"

#include <emscripten.h>

#include "platform/log.h"

namespace platform::web {

namespace {

// The page's JavaScript, kept as written: clang-format would split its operators (=== to == =).
// clang-format off
// The length of the text under `key`: -1 when there is none, -2 when storage cannot be read.
EM_JS(int, js_storage_length, (const char* key), {
    const text = Module.page.storageRead(UTF8ToString(key));
    return text === undefined ? -2 : text === null ? -1 : text.length;
});
// Reads the text a second time, so the loop is bounded by both lengths: a text that has grown
// since its length was taken cannot overrun the buffer, and a shorter one leaves the remaining
// bytes as they were.
EM_JS(void, js_storage_copy, (const char* key, uint8_t* out, int length), {
    const text = Module.page.storageRead(UTF8ToString(key)) || "";
    for (let i = 0; i < length && i < text.length; ++i) HEAPU8[out + i] = text.charCodeAt(i) & 255;
});
// Writes the bytes as the text under `key`; 0 on success, else 1.
EM_JS(int, js_storage_write, (const char* key, const uint8_t* bytes, int length), {
    let text = "";
    for (let i = 0; i < length; i += 4096)
        text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + i, bytes + Math.min(length, i + 4096)));
    return Module.page.storageWrite(UTF8ToString(key), text) ? 0 : 1;
});
EM_JS(void, js_storage_remove, (const char* key), { Module.page.storageRemove(UTF8ToString(key)); });
// clang-format on

class LocalStorage : public PrefsStorage {
public:
    explicit LocalStorage(std::string key) : key_(std::move(key)) {}

    Found load(std::string& bytes, Log*) override {
        const int length = js_storage_length(key_.c_str());
        if (length == -1) return Found::Nothing;
        if (length < 0) return Found::Unreadable;
        bytes.assign(static_cast<size_t>(length), '\0');
        js_storage_copy(key_.c_str(), reinterpret_cast<uint8_t*>(bytes.data()), length);
        return Found::Bytes;
    }

    void set_aside(const char* problem, Log* log) override {
        const std::string where = "the store in localStorage (" + key_ + ")";
        std::string bytes;
        if (load(bytes, nullptr) != Found::Bytes) {
            // What could not be read may still be there: it is never written over, and the game
            // plays on without saving.
            keep_out_ = true;
            if (log) log->write("prefs: " + where + " " + problem + "; started with empty preferences, not saved");
            return;
        }
        for (int n = 1; n <= 1000; ++n) {
            const std::string aside = key_ + ".corrupt-" + std::to_string(n);
            if (js_storage_length(aside.c_str()) != -1) continue;
            const bool kept = js_storage_write(aside.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                               static_cast<int>(bytes.size())) == 0;
            if (kept) js_storage_remove(key_.c_str());
            else keep_out_ = true;  // never written over in its place
            if (log)
                log->write("prefs: " + where + " " + problem + (kept ? "; kept it as " : "; cannot keep it as ") +
                           aside + " and started with empty preferences");
            return;
        }
        if (log)
            log->write("prefs: " + where + " " + problem +
                       "; no free .corrupt-<n> key; started with empty preferences");
    }

    std::string persist(const std::string& bytes) override {
        if (keep_out_)
            return "will not write over the store in localStorage (" + key_ +
                   ") that could not be read or kept aside: " + "the saved game could not be read";
        if (js_storage_write(key_.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                             static_cast<int>(bytes.size())) == 0)
            return "";
        return "cannot write the store to localStorage (" + key_ +
               "): the browser refused it (full, or storage is off)";
    }

private:
    std::string key_;
    bool keep_out_ = false;
};

}  // namespace

std::unique_ptr<PrefsStorage> local_storage(const std::string& key) { return std::make_unique<LocalStorage>(key); }

}  // namespace platform::web
