#include "render/picture_cache.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace render {

namespace {

PictureSource g_source;

struct Entry {
    std::shared_ptr<Image> image;
    std::list<std::string>::iterator lru;
    uint64_t used = 0;  // the frame it was last asked for in
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> order;  // most recently used first
    std::size_t bytes = 0;
    uint64_t frame = 0;
};

constexpr std::size_t kCacheBudget = 64u << 20;
constexpr int kMaxSide = 4096;

Cache& cache() {
    static Cache c;
    return c;
}

std::string cache_key(const std::string& key, int w, int h) {
    return key + '@' + std::to_string(w) + 'x' + std::to_string(h);
}

std::size_t entry_bytes(const std::string& key, const Image& img) { return img.rgba.size() + key.size() + 96; }

}  // namespace

void set_picture_source(const PictureSource& source) { g_source = source; }

const Image& picture(const std::string& key, int w_px, int h_px) {
    int w = std::clamp(w_px, 1, kMaxSide), h = std::clamp(h_px, 1, kMaxSide);
    std::string ck = cache_key(key, w, h);
    Cache& c = cache();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.entries.find(ck);
        if (it != c.entries.end()) {
            c.order.splice(c.order.begin(), c.order, it->second.lru);
            it->second.used = c.frame;
            return *it->second.image;
        }
    }
    auto img = std::make_shared<Image>(make_image(w, h));
    if (g_source.draw) g_source.draw(*img, key);

    std::lock_guard<std::mutex> lock(c.mutex);
    auto again = c.entries.find(ck);  // drawn meanwhile by another thread
    if (again != c.entries.end()) return *again->second.image;
    std::size_t size = entry_bytes(ck, *img);
    while (c.bytes + size > kCacheBudget && !c.order.empty()) {
        auto old = c.entries.find(c.order.back());
        c.bytes -= entry_bytes(old->first, *old->second.image);
        c.entries.erase(old);
        c.order.pop_back();
    }
    c.order.push_front(ck);
    c.bytes += size;
    Entry& e = c.entries[ck];
    e.image = std::move(img);
    e.lru = c.order.begin();
    e.used = c.frame;
    return *e.image;
}

const Image* cached_picture(const std::string& key, int w_px, int h_px) {
    int w = std::clamp(w_px, 1, kMaxSide), h = std::clamp(h_px, 1, kMaxSide);
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.entries.find(cache_key(key, w, h));
    if (it == c.entries.end()) return nullptr;
    c.order.splice(c.order.begin(), c.order, it->second.lru);
    it->second.used = c.frame;
    return it->second.image.get();
}

void drop_pictures_unused_for(int frames) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.frame;
    // The least recently used are at the back.
    while (!c.order.empty()) {
        auto old = c.entries.find(c.order.back());
        if (c.frame - old->second.used <= static_cast<uint64_t>(std::max(frames, 0))) break;
        c.bytes -= entry_bytes(old->first, *old->second.image);
        c.entries.erase(old);
        c.order.pop_back();
    }
}

int picture_shrink(const std::string& key) { return g_source.shrink ? g_source.shrink(key) : 1; }

std::size_t picture_cache_bytes() {
    std::lock_guard<std::mutex> lock(cache().mutex);
    return cache().bytes;
}

void clear_picture_cache() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.entries.clear();
    c.order.clear();
    c.bytes = 0;
}

}  // namespace render
