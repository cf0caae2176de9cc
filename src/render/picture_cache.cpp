#include "render/picture_cache.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// Must give the same number when an entry is added and when it is dropped, or the byte count
// drifts. A 100 x 100 picture with a 20-byte cache key counts 40000 + 20 + 96 = 40116.
std::size_t entry_bytes(const std::string& key, const Image& img) { return img.rgba.size() + key.size() + 96; }

struct Entry {
    std::shared_ptr<Image> image;
    std::list<std::string>::iterator lru;
    uint64_t used = 0;  // the frame it was last asked for in
    // The caller's key without size or part, needed to find the entry in Cache::sizes when it is
    // dropped.
    std::string key;
    bool whole = true;  // not a part: among the sizes of key
};

using Size = std::pair<int, int>;

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, Entry> entries;
    std::list<std::string> order;                              // most recently used first
    std::unordered_map<std::string, std::vector<Size>> sizes;  // the sizes each key is drawn at
    std::size_t bytes = 0;
    std::size_t soft_budget = 0;  // see keep_pictures_within
    uint64_t frame = 0;

    // The caller holds the mutex. The entry is erased last, because the steps before it still read
    // its image, key and list position.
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
// Beyond keep_pictures_within's bytes, the small pictures shown in this many frames are kept:
// the sizes a toon passes through as it pops and settles back are shown again soon.
constexpr uint64_t kRecentFrames = 10;
// Pictures of this many pixels or more have their drawing shared out.
constexpr long long kShareFrom = 1 << 16;
constexpr int kMaxSide = 4096;

Cache& cache() {
    static Cache c;
    return c;
}

// How a picture is kept: its size within the limits, and a part only when it lies inside the
// picture and is not all of it.
struct Kept {
    int w = 1, h = 1;
    PicturePart part;
    bool is_part() const { return part.w > 0; }
};

// The lower bounds x0 and y0 keep a part from getting a negative size. Of a 1000 x 800 picture,
// the part at 900, -50 of 300 x 200 becomes 900, 0 of 100 x 150. An empty or full part stays zero,
// so it shares the whole picture's entry.
Kept kept_as(int w_px, int h_px, const PicturePart& part) {
    Kept k{std::clamp(w_px, 1, kMaxSide), std::clamp(h_px, 1, kMaxSide), {}};
    const int x0 = std::clamp(part.x, 0, k.w), y0 = std::clamp(part.y, 0, k.h);
    const int x1 = std::clamp(part.x + part.w, x0, k.w), y1 = std::clamp(part.y + part.h, y0, k.h);
    if (x1 > x0 && y1 > y0 && (x1 - x0 < k.w || y1 - y0 < k.h)) k.part = {x0, y0, x1 - x0, y1 - y0};
    return k;
}

std::string cache_key(const std::string& key, const Kept& k) {
    std::string ck = key + '@' + std::to_string(k.w) + 'x' + std::to_string(k.h);
    if (k.is_part())
        ck += '+' + std::to_string(k.part.x) + '+' + std::to_string(k.part.y) + ':' + std::to_string(k.part.w) + 'x' +
              std::to_string(k.part.h);
    return ck;
}

// Draws the picture (or part) as the source makes it.
Image draw(const std::string& key, const Kept& k) {
    if (!k.is_part()) {
        Image img = make_image(k.w, k.h);
        if (g_source.draw) g_source.draw(img, key);
        return img;
    }
    Image img = make_image(k.part.w, k.part.h);
    if (picture_parts(key) && g_source.draw_part) {
        img.origin_x = k.part.x;
        img.origin_y = k.part.y;
        g_source.draw_part(img, key, k.w, k.h);
        // The origin only told the source where the part lies; the kept image starts at 0, 0 of
        // its own pixels.
        img.origin_x = img.origin_y = 0;
        return img;
    }
    if (!g_source.draw) return img;
    // A source that draws this picture whole only: the part is cut from the whole.
    Image whole = make_image(k.w, k.h);
    g_source.draw(whole, key);
    // kept_as has clipped the part to the whole picture, so no row is read past its end.
    for (int y = 0; y < k.part.h; ++y)
        std::memcpy(img.row(y), whole.row(k.part.y + y) + static_cast<size_t>(k.part.x) * 4,
                    static_cast<size_t>(k.part.w) * 4);
    return img;
}

// drawn: the picture drawn already by the caller (a part at a time), kept as it is.
const Image& find_or_draw(const std::string& key, const Kept& k, Image* drawn = nullptr) {
    const std::string ck = cache_key(key, k);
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
        const long long pixels =
            k.is_part() ? static_cast<long long>(k.part.w) * k.part.h : static_cast<long long>(k.w) * k.h;
        if (pixels >= kShareFrom) sharing.emplace();
        img = std::make_shared<Image>(drawn ? std::move(*drawn) : draw(key, k));
        note_reach(*img);
    }

    std::lock_guard<std::mutex> lock(c.mutex);
    auto again = c.entries.find(ck);  // drawn meanwhile by another thread
    if (again != c.entries.end()) return *again->second.image;
    std::size_t size = entry_bytes(ck, *img);
    while (c.bytes + size > kCacheBudget && !c.order.empty()) c.drop(c.entries.find(c.order.back()));
    // Beyond the soft bound, from the least recently used on: a large picture goes once a frame
    // did not show it, a small one once the last frames did not; this frame's all stay.
    for (auto at = c.order.end(); c.soft_budget > 0 && c.bytes + size > c.soft_budget && at != c.order.begin();) {
        auto oldest = c.entries.find(*std::prev(at));
        const uint64_t unused = c.frame - oldest->second.used;
        if (unused == 0) break;
        const bool large = oldest->second.image->rgba.size() * 32 >= c.soft_budget;
        if (large || unused >= kRecentFrames) c.drop(oldest);  // its place in the order goes too
        else --at;
    }
    c.order.push_front(ck);
    c.bytes += size;
    if (!k.is_part()) c.sizes[key].emplace_back(k.w, k.h);
    Entry& e = c.entries[ck];
    e.image = std::move(img);
    e.lru = c.order.begin();
    e.used = c.frame;
    e.key = key;
    e.whole = !k.is_part();
    return *e.image;
}

// A hit counts as a use, so merely looking a picture up protects it from being dropped soon.
const Image* find(const std::string& key, const Kept& k) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.entries.find(cache_key(key, k));
    if (it == c.entries.end()) return nullptr;
    c.order.splice(c.order.begin(), c.order, it->second.lru);
    it->second.used = c.frame;
    return it->second.image.get();
}

}  // namespace

void set_picture_source(const PictureSource& source) { g_source = source; }

const Image& picture(const std::string& key, int w_px, int h_px) { return find_or_draw(key, kept_as(w_px, h_px, {})); }

const Image& picture(const PictureAt& at) { return find_or_draw(at.key, kept_as(at.w, at.h, at.part)); }

Image draw_picture_part(const PictureAt& at) { return draw(at.key, kept_as(at.w, at.h, at.part)); }

const Image& keep_picture(const std::string& key, Image img) {
    const Kept k = kept_as(img.w, img.h, {});
    // Beyond the largest side kept, the picture is drawn as it is kept.
    return find_or_draw(key, k, k.w == img.w && k.h == img.h ? &img : nullptr);
}

const Image* cached_picture(const std::string& key, int w_px, int h_px) { return find(key, kept_as(w_px, h_px, {})); }

const Image* cached_picture(const PictureAt& at) { return find(at.key, kept_as(at.w, at.h, at.part)); }

void drop_pictures_unused_for(int frames) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    ++c.frame;
    // The least recently used are at the back.
    while (!c.order.empty()) {
        auto old = c.entries.find(c.order.back());
        // Each hit moves an entry to the front and stamps it, so the first one recent enough ends
        // the search. With 120 frames, a picture last used in frame 10 stays at 130 and goes at
        // 131.
        if (c.frame - old->second.used <= static_cast<uint64_t>(std::max(frames, 0))) break;
        c.drop(old);
    }
}

void keep_pictures_within(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(cache().mutex);
    cache().soft_budget = bytes;
}

std::vector<std::pair<int, int>> cached_sizes(const std::string& key) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.sizes.find(key);
    return it == c.sizes.end() ? std::vector<Size>{} : it->second;
}

std::vector<std::shared_ptr<const Image>> keep_only_pictures(const std::vector<PictureAt>& keep) {
    std::unordered_set<std::string> kept;
    for (const PictureAt& at : keep) kept.insert(cache_key(at.key, kept_as(at.w, at.h, at.part)));
    std::vector<std::shared_ptr<const Image>> let_go;
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        auto next = std::next(it);
        if (!kept.count(it->first)) {
            // The extra owner taken here keeps the pixels alive past the drop, so they are not
            // freed under the lock.
            let_go.push_back(it->second.image);
            c.drop(it);
        }
        it = next;
    }
    return let_go;
}

void drop_pictures(const std::vector<PictureAt>& gone) {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    for (const PictureAt& at : gone) {
        auto it = c.entries.find(cache_key(at.key, kept_as(at.w, at.h, at.part)));
        if (it != c.entries.end()) c.drop(it);
    }
}

int picture_shrink(const std::string& key) { return g_source.shrink ? g_source.shrink(key) : 1; }

std::string picture_stand_in(const std::string& key) {
    return g_source.stand_in ? g_source.stand_in(key) : std::string();
}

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
