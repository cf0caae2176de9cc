#include "render/picture_cache.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "render/helpers.h"

namespace render {

namespace {

PictureSource g_source;

std::size_t entry_bytes(const std::string& key, const Image& img) { return img.rgba.size() + key.size() + 96; }

struct Entry {
    std::shared_ptr<Image> image;
    std::list<std::string>::iterator lru;
    uint64_t used = 0;  // the frame it was last asked for in
    std::string key;
};

using Size = std::pair<int, int>;

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> order;  // most recently used first
    std::unordered_map<std::string, std::vector<Size>> sizes;  // the sizes each key is drawn at
    std::size_t bytes = 0;
    uint64_t frame = 0;

    void drop(std::unordered_map<std::string, Entry>::iterator it) {
        bytes -= entry_bytes(it->first, *it->second.image);
        auto& drawn = sizes[it->second.key];
        std::erase(drawn, Size{it->second.image->w, it->second.image->h});
        if (drawn.empty()) sizes.erase(it->second.key);
        order.erase(it->second.lru);
        entries.erase(it);
    }
};

constexpr std::size_t kCacheBudget = 64u << 20;
// Pictures of this many pixels or more have their drawing shared out.
constexpr long long kShareFrom = 1 << 16;
constexpr int kMaxSide = 4096;

Cache& cache() {
    static Cache c;
    return c;
}

std::string cache_key(const std::string& key, int w, int h) {
    return key + '@' + std::to_string(w) + 'x' + std::to_string(h);
}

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
    std::shared_ptr<Image> img;
    {
        // A large picture's memory and shapes are shared out to idle helpers; a small one
        // (a toon growing in play) is drawn sooner than the helpers wake.
        std::optional<SharingRows> sharing;
        if (static_cast<long long>(w) * h >= kShareFrom) sharing.emplace();
        img = std::make_shared<Image>(make_image(w, h));
        if (g_source.draw) g_source.draw(*img, key);
    }

    std::lock_guard<std::mutex> lock(c.mutex);
    auto again = c.entries.find(ck);  // drawn meanwhile by another thread
    if (again != c.entries.end()) return *again->second.image;
    std::size_t size = entry_bytes(ck, *img);
    while (c.bytes + size > kCacheBudget && !c.order.empty()) c.drop(c.entries.find(c.order.back()));
    c.order.push_front(ck);
    c.bytes += size;
    c.sizes[key].emplace_back(w, h);
    Entry& e = c.entries[ck];
    e.image = std::move(img);
    e.lru = c.order.begin();
    e.used = c.frame;
    e.key = key;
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
        c.drop(old);
    }
}

std::vector<std::pair<int, int>> cached_sizes(const std::string& key) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.sizes.find(key);
    return it == c.sizes.end() ? std::vector<Size>{} : it->second;
}

void keep_only_pictures(const std::vector<std::pair<std::string, std::pair<int, int>>>& keep) {
    std::unordered_set<std::string> kept;
    for (const auto& [key, size] : keep)
        kept.insert(cache_key(key, std::clamp(size.first, 1, kMaxSide), std::clamp(size.second, 1, kMaxSide)));
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        auto next = std::next(it);
        if (!kept.count(it->first)) c.drop(it);
        it = next;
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
    c.sizes.clear();
    c.bytes = 0;
}

}  // namespace render
