// Helper threads that share the drawing with the calling thread: a frame's missing pictures,
// the rows of a large fill, the bands of a frame. They start when first needed and wait for
// work in between; a job handed out runs on the calling thread and on whichever helpers have
// nothing else to do, and may hand out work of its own (a picture's large fill). With no
// helpers (a build without threads) the calling thread does it all, in order.
#pragma once

#include <type_traits>

namespace render {

#ifdef TOON_NO_THREADS
// A build without threads (the web): the calling thread does it all, in order, and none of
// the helpers' machinery is built.
inline void set_picture_workers(int) {}
inline int picture_workers() { return 0; }

template <class Job>
void side_by_side(int count, Job&& job) {
    for (int i = 0; i < count; ++i) job(i);
}

class SharingRows {};

template <class Rows>
void rows_side_by_side(int y0, int y1, int /*grid*/, long long /*pixels*/, Rows&& rows) {
    if (y0 < y1) rows(y0, y1);
}

#else

// How many helper threads share the drawing besides the calling thread (0: none). By default
// one less than the cores, at most 7.
void set_picture_workers(int helpers);
int picture_workers();

namespace detail {
void side_by_side(int count, void (*run)(void* job, int i), void* job);
}  // namespace detail

// Runs job(i) for every i in 0..count-1, side by side on the calling thread and the idle
// helpers, and returns once all have run. A job that throws ends the program.
template <class Job>
void side_by_side(int count, Job&& job) {
    using J = std::remove_reference_t<Job>;
    detail::side_by_side(
        count, [](void* j, int i) { (*static_cast<J*>(j))(i); }, &job);
}

// While one lives on a thread, the rows of the large shapes the thread draws are shared out
// (see rows_side_by_side): it lives while a large picture is drawn. Small pictures and the
// few pixels that change in a frame are drawn by one thread alone, and idle helpers sleep on.
class SharingRows {
public:
    SharingRows();
    ~SharingRows();
    SharingRows(const SharingRows&) = delete;
    SharingRows& operator=(const SharingRows&) = delete;
};

// Runs rows(ya, yb) over the rows y0..y1 in bands that together cover them once, each band
// but the last ending on a multiple of `grid`: side by side while rows are shared out and
// the work is large enough to be worth it (`pixels` touched in all), else once over all the
// rows.
template <class Rows>
void rows_side_by_side(int y0, int y1, int grid, long long pixels, Rows&& rows);

namespace detail {
// How many bands the rows y0..y1 are cut into (1: not shared).
int band_count(int y0, int y1, int grid, long long pixels);
// Where band i of n starts (band n: y1).
int band_start(int y0, int y1, int grid, int i, int n);
}  // namespace detail

template <class Rows>
void rows_side_by_side(int y0, int y1, int grid, long long pixels, Rows&& rows) {
    const int n = detail::band_count(y0, y1, grid, pixels);
    if (n <= 1) {
        if (y0 < y1) rows(y0, y1);
        return;
    }
    side_by_side(
        n, [&](int i) { rows(detail::band_start(y0, y1, grid, i, n), detail::band_start(y0, y1, grid, i + 1, n)); });
}

#endif  // TOON_NO_THREADS

}  // namespace render
