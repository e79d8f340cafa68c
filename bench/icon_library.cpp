// Icon library costs: a reload of a folder of 10,000 icons (sorted by name and by a saved
// order), saving an order of 10,000 names, and one read of a small defaults suite.
// Everything runs in a temporary folder that stands in for the data home.

#include "app/IconManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The 10,000 files are written once per process, by the first call to library(), and every
// benchmark below reuses that same folder.
constexpr int iconCount = 10'000;

// A data home with a filled Icons folder, removed at the end of the program.
class Library {
  public:
    Library() {
        // mkdtemp replaces the six trailing X characters in place, so the pattern needs a writable
        // buffer; std::string::data() gives one since C++17.
        std::string pattern = (fs::temp_directory_path() / "tarnu-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        root_ = pattern;
        // The third argument 1 overwrites any XDG_DATA_HOME already set, so the process reads and
        // writes its data under the temporary root.
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        fs::create_directories(root_ / "Resources");
        // The main resource folder is set to an empty folder under the same root.
        foundation::Bundle::setMainResourceURL(
            foundation::URL::fileURLWithPath((root_ / "Resources").string()));
        fs::path icons = root_ / "group-containers/group.pelmo.folder/Icons";
        fs::create_directories(icons);
        for (int i = 0; i < iconCount; ++i) {
            names_.push_back(name(i));
            // Each file holds only the four bytes "icns". The temporary ofstream is closed at the
            // end of this statement, so every file is complete before the loop goes on.
            std::ofstream(icons / (names_.back() + ".icns")) << "icns";
        }
    }
    // The instance is a function-local static, so this runs at program exit. The error_code
    // overload keeps remove_all from throwing there.
    ~Library() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // Mostly plain names, every tenth with accents, so both comparison paths are measured.
    static std::string name(int i) {
        // Adding 100000 and dropping the first digit pads to five digits: i = 42 gives "100042"
        // and then "00042".
        std::string number = std::to_string(100000 + i).substr(1);
        // Indices 0, 10, 20 and so on give 1,000 accented names such as "Carpeta de diseño 00000";
        // the other 9,000 read like "Folder 00001".
        return i % 10 == 0 ? "Carpeta de dise\u00F1o " + number : "Folder " + number;
    }
    const std::vector<std::string>& names() const { return names_; }
    fs::path root() const { return root_; }

  private:
    fs::path root_;
    std::vector<std::string> names_;
};

// Built on first use, with thread-safe initialisation; each benchmark calls it before it makes a
// manager, so the folder and environment exist first.
Library& library() {
    static Library instance;
    return instance;
}

foundation::UserDefaults suite() {
    return *foundation::UserDefaults::suite(app::IconManager::appGroupIdentifier);
}

void loadIconsByName(benchmark::State& state) {
    library();
    // Clears any saved order, so this load runs without one.
    suite().removeObject("tarnu_icon_order");
    // The manager is made outside the loop, so only loadIcons is timed.
    app::IconManager manager;
    for (auto _ : state) {
        manager.loadIcons();
        benchmark::DoNotOptimize(manager.icons().data());
    }
    state.counters["icons"] = static_cast<double>(manager.icons().size());
}
BENCHMARK(loadIconsByName)->Unit(benchmark::kMillisecond);

void loadIconsBySavedOrder(benchmark::State& state) {
    // The saved order is the creation order reversed, so it begins with "Folder 09999" (9999 % 10
    // is 9).
    std::vector<std::string> reversed(library().names().rbegin(), library().names().rend());
    // The order is stored before the manager is constructed, so its loads find it.
    suite().set(reversed, "tarnu_icon_order");
    app::IconManager manager;
    for (auto _ : state) {
        manager.loadIcons();
        benchmark::DoNotOptimize(manager.icons().data());
    }
    state.counters["icons"] = static_cast<double>(manager.icons().size());
    // Removed afterwards, so later benchmarks start without a saved order.
    suite().removeObject("tarnu_icon_order");
}
BENCHMARK(loadIconsBySavedOrder)->Unit(benchmark::kMillisecond);

void saveOrder(benchmark::State& state) {
    library();
    app::IconManager manager;
    // Each iteration saves the same order of all loaded names.
    for (auto _ : state)
        manager.saveOrder();
    state.counters["names"] = static_cast<double>(manager.icons().size());
    suite().removeObject("tarnu_icon_order");
}
BENCHMARK(saveOrder)->Unit(benchmark::kMillisecond);

void defaultsReadOfASmallSuite(benchmark::State& state) {
    library();
    auto defaults = suite();
    // The suite holds just these two keys while the loop reads the flag.
    defaults.set(true, "tarnu_onboarding_completed");
    defaults.set(std::vector<std::string>{"Blue", "Green", "Orange", "Purple", "Red", "Yellow"},
                 "tarnu_icon_order");
    for (auto _ : state) {
        benchmark::DoNotOptimize(defaults.boolForKey("tarnu_onboarding_completed"));
    }
    // Only the order is removed; the onboarding flag stays set for the rest of the run.
    defaults.removeObject("tarnu_icon_order");
}
BENCHMARK(defaultsReadOfASmallSuite)->Unit(benchmark::kMicrosecond);

void defaultsReadOfTheSavedOrder(benchmark::State& state) {
    library();
    auto defaults = suite();
    defaults.set(std::vector<std::string>{"Blue", "Green", "Orange", "Purple", "Red", "Yellow"},
                 "tarnu_icon_order");
    for (auto _ : state)
        benchmark::DoNotOptimize(defaults.stringArray("tarnu_icon_order"));
    defaults.removeObject("tarnu_icon_order");
}
BENCHMARK(defaultsReadOfTheSavedOrder)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
