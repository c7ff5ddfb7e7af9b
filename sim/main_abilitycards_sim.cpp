// abilitycards-sim: plays a scenario against the plug-in in the simulated
// world and writes a picture of each "screenshot" line, a per-frame summary
// (summary.txt) and the game's folder (game/, with "Cards.dat") into the
// output folder.
//
//   abilitycards-sim scenarios/demo.scenario --out demo-pictures
//
// Exit status: 0 every expectation met, 1 a failed expectation or an error
// while running, 2 a bad scenario or bad arguments.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "render.h"
#include "scenario.h"

namespace {

constexpr const char* kDefaultOutDir = "abilitycards-sim-out";

constexpr const char* kUsage =
    "usage: abilitycards-sim <scenario file> [--out <folder>] [--no-screenshots] [--size <width>x<height>] "
    "[--verbose]\n"
    "  --out <folder>      pictures, summary.txt and the game's folder (default abilitycards-sim-out)\n"
    "  --no-screenshots    play the scenario without writing pictures\n"
    "  --size WxH          picture size in pixels (default 1920x1080)\n"
    "  --verbose           also print the per-frame summary\n";

int usage(const char* problem) {
    std::cerr << "abilitycards-sim: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenarioPath;
    sim::ScenarioOptions options;
    options.outDir = kDefaultOutDir;
    sim::RenderOptions render;
    bool screenshots = true;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            options.outDir = argv[++i];
        } else if (arg == "--no-screenshots") {
            screenshots = false;
        } else if (arg == "--verbose") {
            options.echoSummary = true;
        } else if (arg == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &render.width, &render.height) != 2 || render.width < 16 ||
                render.height < 16 || render.width > 8192 || render.height > 8192)
                return usage("--size wants <width>x<height>, 16 to 8192 pixels each");
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && scenarioPath.empty()) {
            scenarioPath = arg;
        } else {
            return usage(("unexpected argument " + arg).c_str());
        }
    }
    if (scenarioPath.empty()) return usage("no scenario file given");

#ifdef __EMSCRIPTEN__
    screenshots = false;  // no cairo in the WebAssembly build: it plays and checks, the Linux build draws
#endif
    if (screenshots)
        options.screenshot = [render](const sim::World& world, const std::string& path, std::string& error) {
            return sim::writeFramePng(world, path, render, error);
        };
    return sim::runScenarioFile(scenarioPath, options, std::cout);
}
