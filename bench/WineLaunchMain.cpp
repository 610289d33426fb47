// Measures the Windows program's start under Wine against its floor: a bare Win32 window that
// connects with the same Connector/C build, runs the same lookup and only then shows itself;
// and against the same bare window holding a label, a button and the program's manifest, which
// shows what the window's controls cost apart from the program's own work. All start in one
// throwaway prefix, on an X server without a window manager, against one throwaway MariaDB; each
// run is timed from starting wine until the window maps, and every window maps only once the
// lookup has answered. The three take turns, and each ratio is the median of the ratios within
// one turn, so that a machine growing busier or quieter meanwhile does not tilt it.
//
//   crd-bench-wine PROGRAM.exe FLOOR.exe FLOOR_WITH_CONTROLS.exe [--quick]

#include "bench/LaunchTimer.h"
#include "tests/support/ConnectionFiles.h"
#include "tests/support/HostTables.h"
#include "tests/support/Processes.h"
#include "tests/support/Stations.h"
#include "tests/support/XSession.h"
#include "tests/wine/WinePrefix.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iomanip>
#include <iostream>

namespace {

namespace fs = std::filesystem;
using testsupport::TestServer;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Measured {
    explicit Measured(fs::path started) : program(std::move(started)) {}
    fs::path program;
    std::vector<double> untilMapped;
    long peakKilobytes = 0;
};

void TimeOnce(const winetest::WinePrefix& prefix, Measured& into) {
    const bench::Launch launch = bench::TimeLaunch(
        {testsupport::FindProgram({"wine"}), into.program.string()}, prefix.Environment());
    into.untilMapped.push_back(launch.untilMapped.count());
    into.peakKilobytes = std::max(into.peakKilobytes, launch.peakResidentKilobytes);
}

std::vector<double> TurnRatios(const Measured& program, const Measured& floor) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < program.untilMapped.size(); ++i) {
        ratios.push_back(program.untilMapped[i] / floor.untilMapped[i]);
    }
    return ratios;
}

void Row(const std::string& floorName, const Measured& program, const Measured& floor) {
    std::cout << "| " << floorName << " | " << Median(program.untilMapped) << " | "
              << Median(floor.untilMapped) << " | " << Median(TurnRatios(program, floor)) << " |\n";
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 4) {
        std::cerr << "usage: crd-bench-wine PROGRAM.exe FLOOR.exe FLOOR_WITH_CONTROLS.exe "
                     "[--quick]\n";
        return 2;
    }
    const bool quick = argc > 4 && std::string(argv[4]) == "--quick";
    const int runs = quick ? 3 : 41;
    try {
        TestServer server;
        testsupport::ResetHostTables(server, testsupport::AccreditorsOneToSeven());
        const testsupport::TemporaryFolder folder;
        std::array<Measured, 3> measured{Measured(folder / "criar-credenciadora-rede.exe"),
                                         Measured(folder / "floor.exe"),
                                         Measured(folder / "floor-with-controls.exe")};
        for (std::size_t i = 0; i < measured.size(); ++i) {
            fs::copy_file(argv[1 + i], measured[i].program);
        }
        testsupport::WriteFile(folder / "connection.conf", testsupport::ConnectionFileFor(server));
        testsupport::WriteFile(folder / "floor.txt",
                               server.Host() + "\n" + std::to_string(server.Port()) + "\n" +
                                   server.AppUser() + "\n" + server.AppPassword() + "\n" +
                                   server.Database() + "\n");
        fs::permissions(folder / "floor.txt", fs::perms::owner_read | fs::perms::owner_write);

        const testsupport::XSession x(false);
        const winetest::WinePrefix prefix;
        // The first start of each loads what later starts find in memory; it is not counted.
        for (Measured& each : measured) {
            Measured warmUp(each.program);
            TimeOnce(prefix, warmUp);
        }
        for (int i = 0; i < runs; ++i) {
            for (Measured& each : measured) {
                TimeOnce(prefix, each);
            }
        }

        std::cout << "## The Windows program under Wine against bare windows (median of " << runs
                  << " turns)\n\n"
                  << "Each run: wine started, connected, lookup answered, window mapped.\n\n"
                  << "| against | program ms | bare window ms | ratio |\n|---|---|---|---|\n"
                  << std::fixed << std::setprecision(2);
        Row("a bare window", measured[0], measured[1]);
        Row("a bare window with a label, a button and the manifest", measured[0], measured[2]);
        std::cout << "\nPeak resident memory under Wine: program "
                  << measured[0].peakKilobytes / 1024.0 << " MiB, bare window "
                  << measured[1].peakKilobytes / 1024.0 << " MiB.\n\n";
    } catch (const std::exception& error) {
        std::cerr << "crd-bench-wine: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
