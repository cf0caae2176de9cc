/*
 * Plays a batch of games either one after another in the calling process or spread over forked
 * workers. A worker draws a game number from the shared counter, plays it, and writes the result
 * as a text line into its own pipe. The parent polls the pipes, parses whole lines into the slot
 * of their game, and passes results on in game order. Pipe ends must be closed as they are here,
 * because end of file is how the parent learns that a worker is done.
 */
#include "app/bot/jobs.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>

namespace app::bot {

namespace {

// write may take only part of the text or be interrupted by a signal, so it repeats from the first
// unsent byte.
bool write_all(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A worker: plays the next unplayed game until none is left, a result line for each.
[[noreturn]] void work(const Options& options, std::atomic<int>& next_game, int out) {
    // fetch_add returns the old value, so no number is handed out twice. Each worker's last draw
    // overshoots: 10 games on 4 workers leave the counter at 14.
    for (int game; (game = next_game.fetch_add(1)) < options.games;)
        if (!write_all(out, result_line(play_game(options, game)))) _exit(3);
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(0);
}

// How a worker process ended, for a message.
std::string describe(int status) {
    // Tested first because WEXITSTATUS has a meaning only for a process that exited normally.
    if (WIFSIGNALED(status))
        return "a worker process was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")";
    return "a worker process ended with exit status " + std::to_string(WEXITSTATUS(status));
}

struct Worker {
    pid_t pid = -1;
    int from = -1;        // the read end of its pipe, -1 once it is closed
    std::string pending;  // the start of a line not yet whole
};

}  // namespace

// A newline ends the record, so those inside stuck_state become spaces. The space before
// stuck_state is written even when it is empty, since parse_result_line requires it.
std::string result_line(const GameResult& r) {
    std::string stuck = r.stuck_state;
    for (char& c : stuck)
        if (c == '\n') c = ' ';
    char head[128];
    // 17 significant digits bring a double back exactly.
    std::snprintf(head, sizeof head, "%d %d %d %d %d %.17g", r.game, r.shots, r.score, r.largest_toon,
                  static_cast<int>(r.end), r.game_seconds);
    std::string line = head;
    for (int count : r.tools) line.append(" ").append(std::to_string(count));
    return line.append(" ").append(stuck).append("\n");
}

std::optional<GameResult> parse_result_line(std::string_view line) {
    if (line.empty() || line.back() != '\n') return std::nullopt;
    std::istringstream in{std::string(line.substr(0, line.size() - 1))};
    GameResult r;
    int end = 0;
    in >> r.game >> r.shots >> r.score >> r.largest_toon >> end >> r.game_seconds;
    for (int& count : r.tools) in >> count;
    // A failed read leaves the stream failed, so one test covers all the numbers. The range check
    // must come before the cast to End.
    if (!in || end < 0 || end > static_cast<int>(End::TimeLimit) || in.get() != ' ') return std::nullopt;
    r.end = static_cast<End>(end);
    std::getline(in, r.stuck_state);
    return r;
}

Played play_games(const Options& options, const std::function<void(const GameResult&)>& in_order) {
    Played played;
    played.results.resize(static_cast<size_t>(options.games));
    if (options.jobs <= 1) {
        for (int game = 0; game < options.games; ++game) {
            played.results[static_cast<size_t>(game)] = play_game(options, game);
            in_order(played.results[static_cast<size_t>(game)]);
        }
        return played;
    }

    // The next game to hand out, in memory every worker shares.
    void* shared = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        played.error = std::string("cannot share memory between the workers: ") + std::strerror(errno);
        return played;
    }
    // An atomic with a lock would keep that lock in each process's own memory, where it guards
    // nothing between processes.
    static_assert(std::atomic<int>::is_always_lock_free, "the counter is shared between processes");
    auto* next_game = new (shared) std::atomic<int>(0);

    std::fflush(nullptr);  // nothing buffered is written twice
    std::vector<Worker> workers;
    const int count = std::min(options.jobs, options.games);
    for (int w = 0; w < count; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            // Workers already started still play and are collected below, but the run keeps this
            // error.
            played.error = std::string("cannot make a pipe: ") + std::strerror(errno);
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (const Worker& earlier : workers) close(earlier.from);
            work(options, *next_game, fds[1]);
        }
        // Were the parent to keep this write end, read would never report end of file and the poll
        // loop would not finish.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            played.error = std::string("cannot start a worker process: ") + std::strerror(errno);
            break;
        }
        workers.push_back({pid, fds[0], {}});
    }

    std::vector<bool> have(played.results.size(), false);
    size_t told = 0;  // results passed to in_order
    for (size_t open = workers.size(); open > 0;) {
        std::vector<pollfd> polls;
        for (const Worker& w : workers)
            if (w.from >= 0) polls.push_back({w.from, POLLIN, 0});
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            played.error = std::string("cannot wait for the workers: ") + std::strerror(errno);
            break;
        }
        for (Worker& w : workers) {
            if (w.from < 0) continue;
            // Closed pipes are left out of polls, so its positions do not match those of workers.
            const auto p = std::find_if(polls.begin(), polls.end(), [&](const pollfd& q) { return q.fd == w.from; });
            if (p == polls.end() || p->revents == 0) continue;
            char buf[65536];
            const ssize_t n = read(w.from, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // End of file or a read error. An unfinished line in pending is dropped, and its game
            // counts as missing.
            if (n <= 0) {
                close(w.from);
                w.from = -1;
                --open;
                continue;
            }
            w.pending.append(buf, static_cast<size_t>(n));
            // One read can hold several lines or stop in the middle of one; the rest waits in
            // pending.
            for (size_t eol; (eol = w.pending.find('\n')) != std::string::npos;) {
                const std::optional<GameResult> r = parse_result_line(std::string_view(w.pending).substr(0, eol + 1));
                w.pending.erase(0, eol + 1);
                if (!r || r->game < 0 || r->game >= options.games) continue;
                played.results[static_cast<size_t>(r->game)] = *r;
                have[static_cast<size_t>(r->game)] = true;
            }
            // If games 0 and 2 are in, only 0 is passed on; when 1 arrives, 1 and 2 follow
            // together.
            for (; told < have.size() && have[told]; ++told) in_order(played.results[told]);
        }
    }

    for (Worker& w : workers) {
        // A pipe is still open here only after poll failed. Without the signal, waitpid could wait
        // for that worker's remaining games.
        if (w.from >= 0) {
            kill(w.pid, SIGTERM);
            close(w.from);
        }
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // The first error is kept, so the SIGTERM above does not hide the poll message.
        if (status != 0 && played.error.empty()) played.error = describe(status);
    }
    munmap(shared, sizeof(std::atomic<int>));
    // told stops at the first gap, so the message names the lowest missing game; later ones may
    // have arrived.
    if (told < have.size()) {
        const int game = static_cast<int>(told);
        if (played.error.empty()) played.error = "a worker process ended without sending every result";
        played.error += "; game " + std::to_string(game + 1) + " (seed " + std::to_string(seed_of(options, game)) +
                        ") has no result";
    }
    return played;
}

}  // namespace app::bot
