#include "render/picture_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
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
    bool whole = true;  // not a part: among the sizes of key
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
        if (it->second.whole) {
            auto& drawn = sizes[it->second.key];
            std::erase(drawn, Size{it->second.image->w, it->second.image->h});
            if (drawn.empty()) sizes.erase(it->second.key);
        }
        order.erase(it->second.lru);
        entries.erase(it);
    }
};

constexpr std::size_t kCacheBudget = 64u << 20;
constexpr int kMaxSide = 4096;

Cache& cache() {
    static Cache c;
    return c;
}

// The picture as it is kept: its size within the limits, and a part only when it lies
// inside the picture and is not all of it.
PictureAt kept_as(const PictureAt& at) {
    PictureAt k{at.key, std::clamp(at.w, 1, kMaxSide), std::clamp(at.h, 1, kMaxSide), {}};
    const int x0 = std::clamp(at.part.x, 0, k.w), y0 = std::clamp(at.part.y, 0, k.h);
    const int x1 = std::clamp(at.part.x + at.part.w, x0, k.w), y1 = std::clamp(at.part.y + at.part.h, y0, k.h);
    if (x1 > x0 && y1 > y0 && (x1 - x0 < k.w || y1 - y0 < k.h)) k.part = {x0, y0, x1 - x0, y1 - y0};
    return k;
}

bool is_part(const PictureAt& k) { return k.part.w > 0; }

std::string cache_key(const PictureAt& k) {
    std::string ck = k.key + '@' + std::to_string(k.w) + 'x' + std::to_string(k.h);
    if (is_part(k))
        ck += '+' + std::to_string(k.part.x) + '+' + std::to_string(k.part.y) + ':' + std::to_string(k.part.w) + 'x' +
              std::to_string(k.part.h);
    return ck;
}

// Draws the picture (or part) k as the source makes it.
Image draw(const PictureAt& k) {
    if (!is_part(k)) {
        Image img = make_image(k.w, k.h);
        if (g_source.draw) g_source.draw(img, k.key);
        return img;
    }
    Image img = make_image(k.part.w, k.part.h);
    if (picture_parts(k.key) && g_source.draw_part) {
        img.origin_x = k.part.x;
        img.origin_y = k.part.y;
        g_source.draw_part(img, k.key, k.w, k.h);
        img.origin_x = img.origin_y = 0;
        return img;
    }
    if (!g_source.draw) return img;
    // A source that draws this picture whole only: the part is cut from the whole.
    Image whole = make_image(k.w, k.h);
    g_source.draw(whole, k.key);
    for (int y = 0; y < k.part.h; ++y)
        std::memcpy(img.row(y), whole.row(k.part.y + y) + static_cast<size_t>(k.part.x) * 4,
                    static_cast<size_t>(k.part.w) * 4);
    return img;
}

}  // namespace

void set_picture_source(const PictureSource& source) { g_source = source; }

const Image& picture(const std::string& key, int w_px, int h_px) { return picture(PictureAt{key, w_px, h_px, {}}); }

const Image& picture(const PictureAt& at) {
    const PictureAt k = kept_as(at);
    const std::string ck = cache_key(k);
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
        // The picture's memory and its large shapes are shared out to idle helpers.
        const SharingRows sharing;
        img = std::make_shared<Image>(draw(k));
    }

    std::lock_guard<std::mutex> lock(c.mutex);
    auto again = c.entries.find(ck);  // drawn meanwhile by another thread
    if (again != c.entries.end()) return *again->second.image;
    std::size_t size = entry_bytes(ck, *img);
    while (c.bytes + size > kCacheBudget && !c.order.empty()) c.drop(c.entries.find(c.order.back()));
    c.order.push_front(ck);
    c.bytes += size;
    if (!is_part(k)) c.sizes[k.key].emplace_back(k.w, k.h);
    Entry& e = c.entries[ck];
    e.image = std::move(img);
    e.lru = c.order.begin();
    e.used = c.frame;
    e.key = k.key;
    e.whole = !is_part(k);
    return *e.image;
}

const Image* cached_picture(const std::string& key, int w_px, int h_px) {
    return cached_picture(PictureAt{key, w_px, h_px, {}});
}

const Image* cached_picture(const PictureAt& at) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.entries.find(cache_key(kept_as(at)));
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

void keep_only_pictures(const std::vector<PictureAt>& keep) {
    std::unordered_set<std::string> kept;
    for (const PictureAt& at : keep) kept.insert(cache_key(kept_as(at)));
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        auto next = std::next(it);
        if (!kept.count(it->first)) c.drop(it);
        it = next;
    }
}

int picture_shrink(const std::string& key) { return g_source.shrink ? g_source.shrink(key) : 1; }

bool picture_parts(const std::string& key) { return g_source.draws_parts && g_source.draws_parts(key); }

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
