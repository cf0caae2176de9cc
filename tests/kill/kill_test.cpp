// The game killed with SIGKILL at random moments, a few hundred times, each run resuming from
// the store the run before left. A child process plays (shots, undo, the magic stick, the
// store, great-job claims, new games after a game over) with its store on disk, and reports
// on a pipe every flush: the text it is about to write, and again once it is written. After
// each kill the store on disk must parse and be the last written text or the one whose write
// was under way, never anything else. The child checks on its side that every flush writes
// the board of the last rest (a flush that changes the board is made at a rest and writes
// the board on the tiles) and that a resumed game shows the board on disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/game_manager.h"
#include "board/toon.h"
#include "content/scenes.h"
#include "game_state/switches.h"
#include "platform/backends/headless/headless.h"
#include "platform/backends/posix/prefs_file.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scenes.h"
#include "platform/view.h"
#include "shell/scene_flow.h"

namespace {

using platform::engine;
using platform::Node;
using platform::NodeRef;
using platform::Prefs;
using Board = std::map<std::string, std::string>;  // "GridTile<i>" -> "<tile name>,<toon id>"

constexpr int kKills = 300;
constexpr uint64_t kSeed = 9;

Board board_of(const std::map<std::string, Prefs::Value>& store) {
    Board b;
    for (const auto& [key, value] : store)
        if (key.rfind("GridTile", 0) == 0)
            if (const std::string* text = std::get_if<std::string>(&value)) b[key] = *text;
    return b;
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---------------------------------------------------------------- the child

GameManager* game_manager() {
    NodeRef gm = engine().find("GameManager");
    return gm ? gm->get_script<GameManager>() : nullptr;
}

// The toons on the tiles, as the saved board writes them (a toon about to be removed is gone).
Board board_on_tiles(const GameManager& gm) {
    Board b;
    for (size_t i = 0; i < gm.GridAllTilesList.size(); ++i) {
        Node* tile = gm.GridAllTilesList[i].get();
        for (NodeRef k : tile->children())
            if (auto* toon = k->get_script<ToonCharacterTile>(); toon && !k->removal_pending())
                b["GridTile" + std::to_string(i)] = tile->name + "," + std::to_string(toon->ToonTileId);
    }
    return b;
}

// No chain runs and every board toon sits alone at its tile.
bool board_still(const GameManager& gm) {
    if (AppController::IsFatchingStop) return false;
    for (NodeRef t : gm.GridAllTilesList) {
        int toons = 0;
        for (NodeRef k : t->children()) {
            if (k->removal_pending()) continue;
            ++toons;
            if (std::abs(k->local_position().x) > 1e-3f || std::abs(k->local_position().y) > 1e-3f) return false;
        }
        if (toons > 1) return false;
    }
    return true;
}

void send(int fd, const std::string& message) {
    for (size_t done = 0; done < message.size();) {
        const ssize_t n = ::write(fd, message.data() + done, message.size() - done);
        if (n <= 0) _exit(4);
        done += static_cast<size_t>(n);
    }
}

bool click(const char* name) {
    NodeRef b = engine().find(name);
    if (!b) return false;
    engine().input().click_button(b);
    return true;
}

void tap(platform::Headless& run, platform::Vec3 world) {
    run.pointer_to(engine().view().world_to_screen(world));
    run.pointer_down();
    run.step();
    run.pointer_up();
    run.step();
}

bool accepts_shot(const GameManager& gm) {
    Node* holder = gm.TempToonTileHolder.get();
    return AppController::IsClickSeriveOn && !AppController::IsFatchingStop && !AppController::IsMagicSericeOn &&
           holder && holder->child_count() == 1 && !holder->child(0)->removal_pending();
}

// One move of a player who shoots mostly and now and then uses a tool or the store.
void play_move(platform::Headless& run, GameManager& gm, platform::Random& rng) {
    const int columns = static_cast<int>(gm.GridAll_Colunmlist.size());
    switch (rng.range(0, 24)) {
        case 0: click("UndoButton"); break;
        case 1: {
            click("MagicStickBtn");
            std::vector<NodeRef> toons;
            for (NodeRef t : gm.GridAllTilesList)
                if (t->child_count() > 0) toons.push_back(t->child(0));
            if (!toons.empty())
                tap(run, toons[static_cast<size_t>(rng.range(0, static_cast<int>(toons.size())))]->world_position());
            break;
        }
        case 2:
            click("StoreButton");
            click(rng.range(0, 2) ? "BuyUndoButton" : "BuyMagicButton");
            click("RedeemButton");
            click("RedeemCloseButton");
            break;
        default: tap(run, gm.GridAll_Colunmlist[static_cast<size_t>(rng.range(0, columns))]->world_position()); break;
    }
}

[[noreturn]] void child_main(int fd, const std::string& path, uint64_t seed) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    content::fresh_process();
    content::set_board_shape({5, 8});
    Prefs& prefs = engine().prefs();
    prefs.attach(platform::prefs_file(path), nullptr);
    Board last_rest = board_of(prefs.all());
    std::optional<int> last_rest_trophies;
    prefs.watch_flushes([fd, &last_rest, &last_rest_trophies](const std::string& text, bool written) {
        if (written) {
            send(fd, "A\n");
            return;
        }
        const auto store = Prefs::parse(text).value_or(std::map<std::string, Prefs::Value>{});
        const Board board = board_of(store);
        GameManager* gm = game_manager();
        const bool rest = gm && board_still(*gm) && board == board_on_tiles(*gm);
        if (board != last_rest) {
            const bool lost_game_erased = AppController::IsGameOverFound && board.empty();
            if (!lost_game_erased && !rest)
                send(fd, "X a flush changed the saved board away from a rest, at " + std::to_string(engine().time()) +
                             " s of play\n");
            last_rest = board;
        }
        // The trophies go with their board: a flush in a move writes those of the last rest.
        const auto trophies = store.find("AllTrophiesInGame");
        const int written_trophies = trophies == store.end() ? 0 : std::get<int>(trophies->second);
        if (rest || AppController::IsGameOverFound) last_rest_trophies = written_trophies;
        else if (last_rest_trophies && written_trophies != *last_rest_trophies)
            send(fd, "X a flush in a move wrote trophies no rest had, at " + std::to_string(engine().time()) +
                         " s of play\n");
        send(fd, "B " + std::to_string(text.size()) + "\n" + text);
    });
    // Charges and cash for the tools and the store (kept in memory until the first flush).
    for (const char* key : {"UndoUseValue", "MagicUseValue"})
        if (prefs.get_int(key) < 5) prefs.set_int(key, 20);
    if (prefs.get_int("CashValue") < 1000) prefs.set_int("CashValue", 5000);
    if (!prefs.has("MessagePopUp")) prefs.set_int("MessagePopUp", 1);

    engine().random().seed_with(seed);
    engine().scenes().load_now(content::kPlayScene);
    platform::Headless run;
    run.step();
    if (GameManager* gm = game_manager(); gm && board_on_tiles(*gm) != last_rest)
        send(fd, "X the resumed board is not the board on disk\n");

    platform::Random rng(seed * 31 + 7);
    double over_since = -1;
    for (long frame = 0; frame < 2'000'000; ++frame) {
        GameManager* gm = game_manager();
        if (!gm) {
            run.step();
            continue;
        }
        if (AppController::IsGameOverFound) {
            if (over_since < 0) over_since = engine().time();
            if (engine().time() - over_since > 6) {  // cleared and shown: a new game
                if (!click("GameOverRestartButton")) engine().scenes().load(content::kPlayScene);
                over_since = -1;
            }
            run.step();
            continue;
        }
        if (platform::active_in_hierarchy(gm->GreatJobTargetShowDB)) {
            click("ClaimButton");
        } else if (!UI_Controller::CurrenOpenDe.empty()) {
            run.key(platform::kBackKey);
        } else if (AppController::IsMagicSericeOn && !AppController::IsTooneDestoryServiceOn) {
            click("MagicStickBtn");  // armed without a choice: disarm
        } else if (accepts_shot(*gm)) {
            play_move(run, *gm, rng);
        }
        run.run_frames(rng.range(1, 20));
    }
    send(fd, "X played two million frames without being killed\n");
    _exit(0);
}

// ---------------------------------------------------------------- the parent

// What the child told before it died.
struct Reports {
    std::vector<std::string> begun;  // texts whose flush began, in order
    size_t written = 0;              // how many of them were told written
    std::string failure;             // an X line
};

// Reads reports from the pipe until `wanted` of them arrived or the pipe ends.
class ReportReader {
public:
    explicit ReportReader(int fd) : fd_(fd) {}
    size_t count() const { return reports_.begun.size() + reports_.written; }
    bool read_more() {
        char chunk[8192];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<size_t>(n));
        parse();
        return true;
    }
    const Reports& reports() const { return reports_; }

private:
    void parse() {
        while (true) {
            const size_t eol = buffer_.find('\n');
            if (eol == std::string::npos) return;
            const std::string line = buffer_.substr(0, eol);
            if (line == "A") {
                ++reports_.written;
            } else if (line.rfind("X ", 0) == 0) {
                if (reports_.failure.empty()) reports_.failure = line.substr(2);
            } else if (line.rfind("B ", 0) == 0) {
                const size_t size = std::stoul(line.substr(2));
                if (buffer_.size() < eol + 1 + size) return;  // the text has not all arrived
                reports_.begun.push_back(buffer_.substr(eol + 1, size));
                buffer_.erase(0, eol + 1 + size);
                continue;
            } else {
                reports_.failure = "unreadable report: " + line;
            }
            buffer_.erase(0, eol + 1);
        }
    }
    int fd_;
    std::string buffer_;
    Reports reports_;
};

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "toon-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path dir_;
};

TEST_F(KillTest, TheStoreIsAlwaysTheOldOrTheNewFileAndHoldsTheBoardOfTheLastRest) {
    const std::string path = (dir_ / "prefs").string();
    platform::Random rng(kSeed);
    std::optional<std::string> on_disk;  // what the previous run left
    int kills = 0, before_rename = 0, after_rename = 0, between_flushes = 0, boards_resumed = 0, games_lost = 0;
    size_t flushes = 0;
    bool board_saved = false;
    for (int k = 0; k < kKills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1) + " (seed " + std::to_string(kSeed) + ")");
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ends[0]);
            child_main(ends[1], path, kSeed * 1000 + static_cast<uint64_t>(k));
        }
        ::close(ends[1]);

        // A random moment, told by the child's own reports: at once (while it starts), right
        // after a flush began (during its write, sync or rename) or right after one was
        // written (in play, between flushes). The child runs on meanwhile.
        ReportReader reader(ends[0]);
        const size_t wanted = static_cast<size_t>(rng.range(0, 24));
        while (reader.count() < wanted && reader.reports().failure.empty() && reader.read_more()) {
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        while (reader.read_more()) {
        }
        ::close(ends[0]);
        const Reports& r = reader.reports();
        ASSERT_EQ(r.failure, "");
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself";
        ++kills;
        flushes += r.written;
        for (size_t i = 0; i < r.written; ++i) {
            const bool saved = !board_of(Prefs::parse(r.begun[i]).value()).empty();
            games_lost += board_saved && !saved;
            board_saved = saved;
        }
        boards_resumed += on_disk && !board_of(Prefs::parse(*on_disk).value()).empty();

        // The last text written, and the one under way when the kill came.
        std::optional<std::string> written = on_disk;
        if (r.written > 0) written = r.begun[r.written - 1];
        std::optional<std::string> under_way;
        if (r.begun.size() > r.written) under_way = r.begun.back();
        ASSERT_LE(r.begun.size(), r.written + 1) << "a flush began before the one before it was written";

        const std::optional<std::string> now = read_file(path);
        if (now) {
            ASSERT_TRUE(Prefs::parse(*now)) << "the store on disk is damaged:\n" << *now;
        }
        if (under_way && now == under_way) {
            ++after_rename;
        } else {
            ASSERT_EQ(now, written) << "the store on disk is neither the last written nor the one under way";
            ++(under_way ? before_rename : between_flushes);
        }
        on_disk = now;
        board_saved = now && !board_of(Prefs::parse(*now).value()).empty();
    }
    std::printf(
        "kill test: %d kills (%d during a flush before its rename, %d after its rename before it was told, "
        "%d between flushes), %zu flushes written, %d runs resumed a saved board, %d games lost; seed %llu\n",
        kills, before_rename, after_rename, between_flushes, flushes, boards_resumed, games_lost,
        static_cast<unsigned long long>(kSeed));
    RecordProperty("kills", kills);
    EXPECT_EQ(kills, kKills);
}

}  // namespace
