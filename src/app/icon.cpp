// toon-merge icon: the game's icon as a PNG file, for the desktop's icon theme (the build
// installs one per size) and for the web page's manifest.
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "app/commands.h"
#include "content/app_icon.h"
#include "render/png.h"

namespace app {

namespace {

// The caller picks the stream: stdout when help was asked for, stderr after a mistake.
void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: toon-merge icon --size N --out FILE [--maskable]\n"
                 "  --size N      width and height in pixels (1 to %d)\n"
                 "  --out FILE    the PNG file to write (an existing FILE is replaced only when it\n"
                 "                is a PNG image)\n"
                 "  --maskable    fill the whole square and keep the picture inside the middle 80 %%,\n"
                 "                for launchers that cut their own shape (a web manifest's\n"
                 "                \"maskable\" icon)\n",
                 content::kMaxIconSize);
}

}  // namespace

// Returns 0 when the icon was written or help was shown, 1 when writing failed and 2 for a bad
// command line. Size 0 and an empty file name stand for "not given".
int run_icon(const Args& args) {
    int size = 0;
    std::string out;
    bool maskable = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option that needs a value takes the next argument, whatever it looks like; as the
        // last argument it has none and falls to the "needs a value" branch.
        const bool has_value = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            usage(stdout);
            return 0;
        } else if (a == "--maskable") {
            maskable = true;
        } else if (a == "--size" && has_value) {
            const std::string& v = args[++i];
            // Zero is refused here, so after the loop a size of 0 can only mean that the option
            // was absent.
            if (!cli::parse_number(v, size) || size < 1 || size > content::kMaxIconSize) {
                std::fprintf(stderr, "toon-merge icon: --size needs a whole number from 1 to %d, not '%s'\n",
                             content::kMaxIconSize, v.c_str());
                return 2;
            }
        } else if (a == "--out" && has_value) {
            out = args[++i];
        } else if (a == "--size" || a == "--out") {
            std::fprintf(stderr, "toon-merge icon: %s needs a value\n", a.c_str());
            return 2;
        } else {
            std::fprintf(stderr, "toon-merge icon: unknown option '%s'\n", a.c_str());
            usage(stderr);
            return 2;
        }
    }
    if (size == 0 || out.empty()) {
        std::fprintf(stderr, "toon-merge icon: --size and --out are both needed\n");
        usage(stderr);
        return 2;
    }
    std::string why;
    if (!render::write_png(content::draw_app_icon(size, maskable), out, &why)) {
        // The joined fallback text is a temporary that lives until the whole fprintf call ends, so
        // its c_str() stays valid while it is printed.
        std::fprintf(stderr, "toon-merge icon: %s\n", why.empty() ? ("cannot write " + out).c_str() : why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
