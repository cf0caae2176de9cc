// toon-merge icon: the game's icon as a PNG file, for the desktop's icon theme (the build
// installs one per size) and for the web page's manifest.
#include <cstdio>
#include <string>

#include "app/cli.h"
#include "app/commands.h"
#include "app/options/command_line.h"
#include "content/app_icon.h"
#include "render/png.h"

namespace app {

namespace {

// The options, read into `size`, `out` and `maskable`.
void define(cli::CommandLine& line, int& size, std::string& out, bool& maskable) {
    line.option(
        "--size", "N",
        [&size](const std::string& v) {
            if (cli::parse_number(v, size) && size >= 1 && size <= content::kMaxIconSize) return std::string();
            return "--size needs a whole number from 1 to " + std::to_string(content::kMaxIconSize) + ", not '" + v +
                   "'";
        },
        "width and height in pixels (1 to " + std::to_string(content::kMaxIconSize) + ")");
    line.option("--out", "FILE", out,
                "the PNG file to write (an existing FILE is replaced only when it\n"
                "is a PNG image)");
    line.flag("--maskable", maskable,
              "fill the whole square and keep the picture inside the middle 80 %,\n"
              "for launchers that cut their own shape (a web manifest's\n"
              "\"maskable\" icon)");
}

}  // namespace

int run_icon(const Args& args) {
    int size = 0;
    std::string out;
    bool maskable = false;
    cli::CommandLine line("icon", "--size N --out FILE [--maskable]");
    define(line, size, out, maskable);
    if (std::string error; !line.parse(args, error)) return line.help_or_refuse(error);
    if (size == 0 || out.empty()) return line.refuse("--size and --out are both needed");
    std::string why;
    if (!render::write_png(content::draw_app_icon(size, maskable), out, &why)) {
        std::fprintf(stderr, "toon-merge icon: %s\n", why.empty() ? ("cannot write " + out).c_str() : why.c_str());
        return 1;
    }
    return 0;
}

}  // namespace app
