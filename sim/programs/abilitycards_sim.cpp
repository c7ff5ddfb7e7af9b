// abilitycards-sim: plays a scenario against the plug-in in the simulated
// world and writes a picture of each "screenshot" line, a per-frame summary
// (summary.txt) and the game's folder (game/, with "Cards.dat") into the
// output folder. With --frame-text it also writes each such frame as text
// (sim/preview/frame_text.h), <name>.txt in the folder given: that is how the golden
// files of tests/golden/ are made (scripts/update-goldens.sh). On request it
// also writes an animated GIF of every frame, which lingers on each
// screenshot (the README's walkthrough).
//
//   abilitycards-sim scenarios/demo.scenario --out demo-pictures
//   abilitycards-sim scenarios/demo.scenario --no-screenshots --frame-text tests/golden/demo
//   abilitycards-sim scenarios/demo.scenario --walkthrough walkthrough.gif
//
// Exit status: 0 every expectation met, 1 a failed expectation or an error
// while running, 2 a bad scenario or bad arguments.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "frame_text.h"
#include "gif.h"
#include "render.h"
#include "scenario.h"

namespace {

constexpr const char* kDefaultOutDir = "abilitycards-sim-out";
constexpr int kWalkthroughWidth = 960;       // pixels; half the pictures' size keeps the file small
constexpr int kWalkthroughHeight = 540;
constexpr int kWalkthroughFrameTime = 8;     // hundredths of a second a game frame shows
constexpr int kWalkthroughScreenshotTime = 150;  // hundredths of a second more on a screenshot

constexpr const char* kUsage =
    "usage: abilitycards-sim <scenario file> [--out <folder>] [--no-screenshots] [--size <width>x<height>] "
    "[--frame-text <folder>] [--walkthrough <file.gif>] [--verbose]\n"
    "  --out <folder>      pictures, summary.txt and the game's folder (default abilitycards-sim-out)\n"
    "  --no-screenshots    play the scenario without writing pictures\n"
    "  --size WxH          picture size in pixels (default 1920x1080)\n"
    "  --frame-text <dir>  also write each screenshot's frame as text, <dir>/<name>.txt\n"
    "  --walkthrough <gif> also write every frame into an animated GIF (960x540)\n"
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
    std::string frameTextDir;
    std::string walkthroughPath;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            options.outDir = argv[++i];
        } else if (arg == "--no-screenshots") {
            screenshots = false;
        } else if (arg == "--frame-text" && i + 1 < argc) {
            frameTextDir = argv[++i];
        } else if (arg == "--walkthrough" && i + 1 < argc) {
            walkthroughPath = argv[++i];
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

    // Made absolute now: the runner works in the game's folder.
    const std::filesystem::path textDir = frameTextDir.empty() ? std::filesystem::path()
                                                               : std::filesystem::absolute(frameTextDir);
    if (screenshots || !textDir.empty())
        options.screenshot = [render, screenshots, textDir](const sim::World& world, const std::string& path,
                                                            std::string& error) {
            if (!textDir.empty()) {
                std::error_code ignored;
                std::filesystem::create_directories(textDir, ignored);
                const std::filesystem::path textPath = textDir / (std::filesystem::path(path).stem().string() + ".txt");
                std::ofstream out(textPath, std::ios::binary | std::ios::trunc);
                out << sim::frameText(world);
                if (!out) {
                    error = "cannot write " + textPath.string();
                    return false;
                }
            }
            return !screenshots || sim::writeFramePng(world, path, render, error);
        };
    if (walkthroughPath.empty()) return sim::runScenarioFile(scenarioPath, options, std::cout);

    // The walkthrough: every frame as the game paces it, and a pause on
    // each screenshot.
    sim::GifWriter gif;
    std::string error;
    std::error_code ignored;  // a folder that cannot be made shows as the file that cannot be written
    std::filesystem::create_directories(std::filesystem::path(walkthroughPath).parent_path(), ignored);
    if (!sim::beginGif(gif, walkthroughPath, kWalkthroughWidth, kWalkthroughHeight, error)) {
        std::cerr << "abilitycards-sim: " << error << "\n";
        return 1;
    }
    sim::Image lastFrame;
    sim::RenderOptions walkthroughSize;
    walkthroughSize.width = kWalkthroughWidth;
    walkthroughSize.height = kWalkthroughHeight;
    options.onFrame = [&](const sim::World& world) {
        lastFrame = sim::renderFrame(world, walkthroughSize);
        sim::addGifFrame(gif, lastFrame, kWalkthroughFrameTime);
    };
    sim::ScreenshotWriter picture = options.screenshot;
    options.screenshot = [&](const sim::World& world, const std::string& path, std::string& failure) {
        sim::addGifFrame(gif, lastFrame, kWalkthroughScreenshotTime);
        return !picture || picture(world, path, failure);
    };
    int status = sim::runScenarioFile(scenarioPath, options, std::cout);
    if (!sim::endGif(gif, error)) {
        std::cerr << "abilitycards-sim: " << error << "\n";
        return status ? status : 1;
    }
    std::cout << "walkthrough: " << walkthroughPath << "\n";
    return status;
}
