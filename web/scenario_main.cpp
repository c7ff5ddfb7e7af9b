// abilitycards-sim.js: the scenario runner in WebAssembly, for Node. It plays
// a scenario against the plug-in in the simulated world as abilitycards-sim
// does, without pictures (no cairo here), and prints the per-frame summary.
// The scenario must be inside the file system of the build (the demo road
// is, as scenarios/demo.scenario).
//
//   node abilitycards-sim.js scenarios/demo.scenario [--out <folder>]
//
// Exit status: as abilitycards-sim's.
#include <iostream>
#include <string>

#include "scenario.h"

constexpr const char* kUsage = "usage: node abilitycards-sim.js <scenario file> [--out <folder>]\n";

int main(int argc, char** argv) {
    std::string scenarioPath;
    sim::ScenarioOptions options;
    options.outDir = "/out";  // in memory: summary.txt and the game's folder
    options.echoSummary = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            options.outDir = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && scenarioPath.empty()) {
            scenarioPath = arg;
        } else {
            scenarioPath.clear();
            break;
        }
    }
    if (scenarioPath.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    return sim::runScenarioFile(scenarioPath, options, std::cout);
}
